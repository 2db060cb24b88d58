#pragma once

// What the search forms share: the least width of a time edit and the codes of their error texts.
constexpr int kEditMinimumWidth = 100;
constexpr int kCodeNoRecorder = 2000052;
constexpr int kCodeBeginNotBeforeEnd = 2000109;
