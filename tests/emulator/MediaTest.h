/*
 * Gives media tests their requests with the session's credentials: a plain GET, the current
 * sequence number read from a camera's video playlist, and a segment fetched whole and parsed. The
 * usual path is currentSequence, then fetchSegment with that number in the target.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "EmulatorTest.h"
#include "MediaSegment.h"
#include "RecorderRecords.h"

// Media requests against an emulator with a logged-in session.
class MediaTest : public EmulatorTest {
protected:
    std::optional<Answer> get(const std::string& target) const {
        return ask("GET", target, "", sessionCredentials());
    }

    long long currentSequence(int camera) const {
        auto answer = get("/Quor/PV/V/0/" + std::to_string(camera) + ".m3u8");
        std::smatch match;
        if (!answer || !std::regex_search(answer->body, match, std::regex("SEQUENCE:(-?[0-9]+)\r\n")))
            return -100;
        return std::stoll(match[1].str());
    }

    // A whole segment on a connection that closes after it.
    std::optional<Segment> fetchSegment(const std::string& target) const {
        auto client = connect();
        std::string request = client->makeRequest("GET", target, "", sessionCredentials());
        // The request ends with an empty line; the field goes in front of its two bytes, still
        // inside the header.
        request.insert(request.size() - 2, "Connection: close\r\n");
        if (!client->send(request))
            return std::nullopt;
        auto answer = client->readAnswer();
        if (!answer || answer->status != 200 ||
            answer->field("Content-Type") !=
                std::string("multipart/x-mixed-replace;boundary=") + Segment::kBoundary)
            return std::nullopt;
        // Reading up to the close needs the Connection field set above.
        auto body = client->readUntilClosed();
        if (!body)
            return std::nullopt;
        return Segment::parse(*body);
    }
};
