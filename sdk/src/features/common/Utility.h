#pragma once

#include <cstdint>
#include <string>

struct sockaddr_in;

namespace Quor {

constexpr unsigned kWideBufferLength = 512;
constexpr unsigned kUtf8BufferLength = 256;

// The machine's processor count; a positive override (tests) takes its place, 0 clears it.
int getCpuCount();
void setCpuCountOverride(int count);

// Clear the buffer, then convert; 0 when the text with its terminator does not fit the fixed buffer.
int utf8ToWide(wchar_t (&buffer)[kWideBufferLength], const char* text);
int wideToUtf8(char (&buffer)[kUtf8BufferLength], const wchar_t* text);

std::string longToString(long value);
uint32_t hexToUnsigned(const char* text);
bool isIpv4(const char* text);
// IPv4 address with the port left 0; dotted text directly, anything else through a host lookup.
bool resolveAddress(const char* text, sockaddr_in& address);
constexpr int kNumericHost = 2;
bool addressToText(const sockaddr_in& address, std::string& text, int flags);
std::string toLower(const std::string& text);
bool caseInsensitiveLess(const std::string& a, const std::string& b);
const char* notAvailable();
// The low 32 bits of an object's address: how trace and log lines name the object.
uint32_t traceId(const void* object);

} // namespace Quor
