/*
 * Turns control requests into calls on the notify streams, the live media marks and the recording
 * hold, and answers in short plain text that a test can compare. The three camera switches share
 * one path: readCameraSwitch parses the query, a setter applies it and answerCameraSwitch reports
 * the outcome. The handlers keep no state of their own; they work on referenced objects, which
 * must outlive this one.
 */
#include "ControlRoutes.h"

#include <string>

#include "TextFields.h"

namespace emulator {

namespace {

// The query's "camera=0..63"; false without it.
bool readCamera(const HttpRequest& request, int& camera) {
    // The range limits only the query's number; the configured count of cameras plays no part
    // here.
    return TextFields::number(request.queryValue("camera"), camera, 0, 63);
}

// The query of a switch of one camera's mark, "camera=0..63&on=0|1"; false for another.
bool readCameraSwitch(const HttpRequest& request, int& camera, bool& on) {
    const std::string value = request.queryValue("on");
    on = value == "1";
    // Only the exact texts "0" and "1" pass, so "true" or an empty value is refused instead of
    // being read as off.
    return (value == "0" || value == "1") && readCamera(request, camera);
}

// A query that does not parse and a setter that refuses the camera both arrive as switched =
// false, so both get the same 400. Success echoes the switch, for example "motion 3 1".
void answerCameraSwitch(Exchange& exchange, bool switched, const std::string& name, int camera, bool on) {
    if (!switched) {
        exchange.respond(HttpResponse::text(400, "camera=0..63&on=0|1\n"));
        return;
    }
    exchange.respond(HttpResponse::text(200, name + " " + std::to_string(camera) + (on ? " 1\n" : " 0\n")));
}

} // namespace

void ControlRoutes::install(RouteTable& routes) {
    // The handlers capture this, so the object must stay alive and in place for as long as the
    // table can call them.
    routes.add(
        "POST", "/emulator/notify", [this](Exchange& exchange) { notify(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/end-notify", [this](Exchange& exchange) { endNotify(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/drop-notify", [this](Exchange& exchange) { dropNotify(exchange); }, kNotRecorded);
    routes.add(
        "GET", "/emulator/state", [this](Exchange& exchange) { state(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/motion", [this](Exchange& exchange) { motion(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/live-pause", [this](Exchange& exchange) { livePause(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/video-loss", [this](Exchange& exchange) { videoLoss(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/gop-hold", [this](Exchange& exchange) { gopHold(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/gop-release", [this](Exchange& exchange) { gopRelease(exchange); }, kNotRecorded);
}

void ControlRoutes::notify(Exchange& exchange) {
    const HttpRequest& request = exchange.request();
    // The count of streams reached decides the status: 0 becomes 409, so a test learns at once
    // that nobody was listening, while 2 gives "delivered 2".
    int reached = streams_.push(request.body, request.queryValue("cid"));
    if (reached == 0)
        exchange.respond(HttpResponse::text(409, "no notify stream\n"));
    else
        exchange.respond(HttpResponse::text(200, "delivered " + std::to_string(reached) + "\n"));
}

void ControlRoutes::endNotify(Exchange& exchange) {
    exchange.respond(HttpResponse::text(200, "ended " + std::to_string(streams_.endAll()) + "\n"));
}

void ControlRoutes::dropNotify(Exchange& exchange) {
    exchange.respond(HttpResponse::text(200, "dropped " + std::to_string(streams_.dropAll()) + "\n"));
}

void ControlRoutes::state(Exchange& exchange) {
    // One "name value" pair per line, with the recording lines last. The counters are read one
    // after another with no common lock, so under load they need not describe the same instant.
    exchange.respond(HttpResponse::text(200, "streams " + std::to_string(streams_.count()) + "\nsessions " +
                                                 std::to_string(state_.sessionCount()) + "\nheartbeats " +
                                                 std::to_string(streams_.heartbeatsSent()) + "\nrequests " +
                                                 std::to_string(recorder_.count()) + "\nsegments " +
                                                 std::to_string(media_.segmentsServed()) + "\nframes " +
                                                 std::to_string(media_.framesSent()) + "\naudio " +
                                                 std::to_string(media_.audioFramesSent()) + "\npos " +
                                                 std::to_string(media_.posFramesSent()) + "\n" +
                                                 recording_.stateLines()));
}

void ControlRoutes::motion(Exchange& exchange) {
    int camera = -1;
    bool on = false;
    // The setter runs only when the query parsed, so the initial camera -1 never reaches it.
    const bool switched =
        readCameraSwitch(exchange.request(), camera, on) && media_.marks().setMotion(camera, on);
    answerCameraSwitch(exchange, switched, "motion", camera, on);
}

void ControlRoutes::livePause(Exchange& exchange) {
    int camera = -1;
    bool on = false;
    // The sequence is taken at the moment of the switch and handed over with the mark, since
    // setPaused gets no other view of the playlist's position from here.
    const bool switched = readCameraSwitch(exchange.request(), camera, on) &&
                          media_.marks().setPaused(camera, on, media_.currentSequence());
    answerCameraSwitch(exchange, switched, "live-pause", camera, on);
}

void ControlRoutes::videoLoss(Exchange& exchange) {
    int camera = -1;
    bool on = false;
    const bool switched =
        readCameraSwitch(exchange.request(), camera, on) && media_.marks().setVideoLoss(camera, on);
    answerCameraSwitch(exchange, switched, "video-loss", camera, on);
}

void ControlRoutes::gopHold(Exchange& exchange) {
    const HttpRequest& request = exchange.request();
    int camera = -1;
    int passing = -1;
    // Both numbers must parse before anything is held, so a bad "pass" leaves the camera's hold as
    // it was. A query of camera=2&pass=5 is confirmed with "gop-hold 2 5".
    if (!readCamera(request, camera) ||
        !TextFields::number(request.queryValue("pass"), passing, 0, 1000000)) {
        exchange.respond(HttpResponse::text(400, "camera=0..63&pass=N\n"));
        return;
    }
    recording_.gopHold().hold(camera, passing);
    exchange.respond(
        HttpResponse::text(200, "gop-hold " + std::to_string(camera) + " " + std::to_string(passing) + "\n"));
}

void ControlRoutes::gopRelease(Exchange& exchange) {
    int camera = -1;
    if (!readCamera(exchange.request(), camera)) {
        exchange.respond(HttpResponse::text(400, "camera=0..63\n"));
        return;
    }
    // The release happens while the answer's text is being built, so the hold has been lifted by
    // the time the client reads the reply.
    exchange.respond(
        HttpResponse::text(200, "released " + std::to_string(recording_.gopHold().release(camera)) + "\n"));
}

} // namespace emulator
