#pragma once

// What the search forms share: the least width of a time edit, the codes of their error texts and the form
// of a result row's time.
constexpr int kEditMinimumWidth = 100;
constexpr int kCodeNoRecorder = 2000052;
constexpr int kCodeBeginNotBeforeEnd = 2000109;
constexpr int kCodeNoServer = 2000192;
// A search that found nothing.
constexpr int kCodeNoData = 2000088;
// The date-times of a result row.
inline constexpr const char* kRowTimeFormat = "yyyy/MM/dd hh:mm:ss";
