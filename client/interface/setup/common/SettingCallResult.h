#pragma once

// What the setting library's calls return when they succeed.
constexpr int kSuccess = 1;
