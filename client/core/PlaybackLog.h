#pragma once

// The second rotating log of the client, for the two busiest parts of playback, in "<data folder>/PldLog/":
// family 0 "stream_1.txt" to "stream_5.txt" (the playback streaming control), family 1 "bar_1.txt" to
// "bar_5.txt" (the time-line bars and their snapshot threads). Each call appends one line
//   "yyyy/MM/dd hh:mm:ss | <level> | MSG: <message> | FUNC: <function> | LINE: <line>"
// with levels and message as in writePldLog. Another family writes nothing. Any thread may call.
enum PlaybackLogFamily {
    kPlaybackLogStream = 0,
    kPlaybackLogBar = 1
};

void writePlaybackLog(int family, int level, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
