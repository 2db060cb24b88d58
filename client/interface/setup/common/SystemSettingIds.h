#pragma once

// The recorder's system settings the setup pages read: the disk list, the general configuration, and the
// request that reads the recorder's clock.
constexpr int kDiskListId = 1100000;
constexpr int kConfigurationId = 1300000;
constexpr int kReadTime = 76;
