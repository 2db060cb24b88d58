/*
 * Turns the command line into the options the emulator runs with, one argument after another in a
 * single pass. parse() settles an argument's name and value, and apply() handles the pair in a
 * branch of its own or sends it to a helper for a family of options: faults per path, recordings,
 * events, search files, settings. Trouble is reported through fail(), which keeps the message and
 * returns false, so the first bad option ends the pass. What came before it stays in the shared
 * options_, so only Outcome::Run means a complete set.
 */
#include "OptionParser.h"

#include <limits>
#include <map>
#include <optional>
#include <set>

#include "RecordedEventText.h"
#include "SearchEntry.h"
#include "SearchPaths.h"
#include "TextFields.h"

namespace emulator {

namespace {

// Cameras are numbered from 0, as on the wire.
constexpr int kMaxCameras = 64;

// Names that stand alone: parse() does not take the next argument as their value, so in
// "--refuse-login --port 0" the port option is still read as an option. The sets here are filled
// while the program's static objects are set up, so a static initialiser in another source file
// must not rely on them.
const std::set<std::string> kFlagOptions = {"--help", "--refuse-login", "--missing-empty-days"};
// Options whose value starts with a request path and goes on behind "=", as in "--delay
// ALIVE=200". Being in this set also sends a name to applyPathOption(), which reads a name it has
// no branch for as "--slow"; a new member therefore needs a branch there.
const std::set<std::string> kPathValueOptions = {"--status", "--body", "--close-after", "--delay", "--slow",
                                                   "--fault-answers"};
// Options that take a value and get no special treatment in parse(). A new one needs its name here
// as well as a branch in apply(): without the name, "--name value" is refused as unknown although
// "--name=value" would get through, and without the branch apply() ends in the same refusal.
const std::set<std::string> kValueOptions = {"--port",
                                             "--lifetime",
                                             "--parent",
                                             "--webfile",
                                             "--user",
                                             "--server-os",
                                             "--right",
                                             "--channels",
                                             "--channel-mask",
                                             "--heartbeat-ms",
                                             "--heartbeats",
                                             "--logout-notify",
                                             "--end-notify-after",
                                             "--drop-notify-after",
                                             "--record",
                                             "--malformed",
                                             "--stall-after-head",
                                             "--cameras",
                                             "--video",
                                             "--first-sequence",
                                             "--no-media",
                                             "--audio",
                                             "--pos",
                                             "--motion",
                                             "--video-loss",
                                             "--audio-codec",
                                             "--setting",
                                             "--ptz-setting",
                                             "--codec",
                                             "--recording-start",
                                             "--recording-gap",
                                             "--clock-offset",
                                             "--gops-per-list",
                                             "--moving-square",
                                             "--square-move",
                                             "--event",
                                             "--event-file",
                                             "--search-file",
                                             "--upnp-address",
                                             "--upnp-description"};

// The text is checked but not turned into a number, so zeros in front count: "0011" is four bits
// long, not two. An empty text is refused, and so is one of more than 64 characters, the highest
// count that --channels takes.
bool isBitText(const std::string& text) {
    return !text.empty() && text.size() <= 64 && text.find_first_not_of("01") == std::string::npos;
}

// Splits from the outside in: "352x240@10" gives the size "352x240" and the rate "10", and the
// size gives 352 and 240. The tests run from left to right and stop at the first that fails, so
// the parity tests see only numbers that were read. Both sides must be even because 4:2:0 video,
// which the MPEG-4 encoder is fed with, keeps one colour sample for two pixels in each direction.
bool parseVideoFormat(const std::string& text, VideoFormat& format) {
    std::string size, rate, width, height;
    // Filled in place of the caller's format, which thus keeps its former values when the text
    // turns out bad half-way, as "352x241@10" does at its height.
    VideoFormat parsed;
    if (!TextFields::splitAt(text, '@', size, rate) || !TextFields::splitAt(size, 'x', width, height) ||
        !TextFields::number(width, parsed.width, 16, 1920) ||
        !TextFields::number(height, parsed.height, 16, 1088) ||
        !TextFields::number(rate, parsed.framesPerSecond, 1, 30) || parsed.width % 2 != 0 ||
        parsed.height % 2 != 0)
        return false;
    format = parsed;
    return true;
}

// "all" (cameras 0 to 63) or camera numbers separated by commas.
bool parseCameras(const std::string& text, std::set<int>& cameras) {
    // Collected apart from the result, so that a list with a bad number at its end adds none of
    // its cameras.
    std::set<int> parsed;
    if (text == "all") {
        for (int camera = 0; camera < kMaxCameras; ++camera)
            parsed.insert(camera);
    } else {
        std::size_t start = 0;
        // For "0,2" the first round finds the comma at 1 and reads one character from 0; the
        // second starts at 2 and finds no comma. The length is then npos minus 2, far beyond the
        // text, and substr cuts it down to what is left, "2". A trailing comma leads to one more
        // round with an empty text instead of being skipped.
        for (;;) {
            const std::size_t comma = text.find(',', start);
            int camera = 0;
            if (!TextFields::number(text.substr(start, comma - start), camera, 0, kMaxCameras - 1))
                return false;
            parsed.insert(camera);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    // Adds to what earlier options named and does not replace it: "--audio 0 --audio 2,0" ends
    // with the cameras 0 and 2.
    cameras.insert(parsed.begin(), parsed.end());
    return true;
}

bool parseCodec(const std::string& text, VideoCodec& codec) {
    // Built on the first call and kept for later ones. Names are compared exactly, so "H264" in
    // capitals is refused, and a name that is not found leaves the caller's codec untouched.
    static const std::map<std::string, VideoCodec> kCodecs = {
        {"mjpeg", VideoCodec::Mjpeg}, {"h264", VideoCodec::H264}, {"mpeg4", VideoCodec::Mpeg4}};
    const auto found = kCodecs.find(text);
    if (found == kCodecs.end())
        return false;
    codec = found->second;
    return true;
}

} // namespace

// The result points to a string literal, which lives as long as the program and must not be freed.
// The text is not built from the option sets or from the bounds in apply(), so a new option, a
// changed range or another default has to be entered here as well.
const char* OptionParser::usage() {
    // A raw literal: line breaks, quotes and backslashes come out as they stand, which keeps the
    // columns as typed. The first closing parenthesis with a double quote right behind it ends the
    // literal, so the text itself must not hold that pair.
    return R"(usage: recorder-emulator [options]

A recorder peer for tests. Listens on 127.0.0.1, prints "port N" as its first line on standard
output, and stops by itself after its lifetime (or on SIGTERM/SIGINT).

General:
  --port N                  port to listen on; 0 (default) picks a free one
  --lifetime SECONDS        stop after this time (default 600)
  --parent PID              stop once process PID is no longer the emulator's parent (a crashed test)
  --record FILE             append the exact bytes of every received device request (request
                            line, head, body) to FILE; control requests are not recorded
  --upnp-address ADDRESS    with --upnp-description: publish the recorder as a UPnP root device
  --upnp-description FILE   on that local address (answers searches, serves FILE, advertises
                            every second); --upnp-address alone: with a description of its own
                            (its settings' name and its port), listening on ADDRESS too, only
                            warning when the machine does not allow the publication
  --help                    this text

Device:
  --webfile TEXT            body of "/webFile.txt" (default "Generation2012 OS=64")
  --user NAME:PASSWORD      an account (repeatable; default admin:admin when none is given)
  --server-os LINUX|WINDOWS|IOS
                            the recorder's OS kind, the form of its time texts (default LINUX)
  --right ITEM=VALUE        value of a right item of the register reply (repeatable); the items
                            114 14 1 123 100 7 85 92 37 87 95 are 1 unless set; other numbers add items
  --channels N              channels of the Item 17 rows of the register reply (default 16, 0..64)
  --channel-mask TYPE=BITS  the bit text of the Item 17 row of TYPE (14, 55, 91, 64 or another);
                            its "number" is the text's length (repeatable)

Notify stream (the answer to "/Login"):
  --heartbeat-ms MS         heartbeat period (default 10000); the first one follows the head
  --heartbeats N            send at most N heartbeats, then stay silent (default unlimited)
  --logout-notify end|drop|keep
                            on "/Logout": end the stream with its closing boundary and close
                            (default), close it without the boundary, or keep it open
  --end-notify-after MS     end each stream with its closing boundary MS after its head
  --drop-notify-after MS    close each stream's connection MS after its head, without boundary

Faults for one request path (PATH is the request target without query, e.g. /Login or ALIVE; a PATH
that ends in "*" stands for every path that starts with what comes before it):
  --refuse-login            answer every "/Login" with 401, whatever the credentials
  --status PATH=CODE        answer PATH with this status (and an empty body unless --body)
  --body PATH=TEXT          answer PATH with this body (status 200 unless --status)
  --close-after PATH=BYTES  close the connection after BYTES bytes of the answer to PATH
                            (for "/Login": bytes of the whole notify stream)
  --delay PATH=MS           wait MS before answering PATH
  --slow PATH=BYTES:MS      send the answer to PATH in pieces of BYTES with MS pauses
  --malformed PATH          answer PATH with a status line that lacks its status text
  --stall-after-head PATH   a download of PATH (a tool download or a backup file) sends its
                            response head, then nothing until the client closes
  --fault-answers PATH=N    the faults of PATH apply to its first N answers only (a recorder
                            that mends); later answers are normal

Live media (the requests need a logged-in session, like "/Quor/Register"):
  --cameras N               cameras 0 to N-1 offer live video (default 4, 0..64); each has one
                            video stream, stream 0, encoded at start (Motion-JPEG key frames,
                            "MJPG", unless --codec says otherwise) showing moving colour bars in
                            the camera's tint with the camera number and the frame's number
                            within its second drawn in;
                            frame headers are 88 bytes when the webfile holds "OS=64", else 72
                            bytes, with times in the form of --server-os
  --video WxH@FPS           picture size and frame rate (default 352x240@10; W and H even, 16..1920
                            and 16..1088, FPS 1..30); one segment is one second of frames
  --codec CAMERA=mjpeg|h264|mpeg4
                            the camera's video codec (repeatable; default mjpeg): "h264" is H.264
                            from libx264 (FourCC "H264"), "mpeg4" MPEG-4 Part 2 from libavcodec
                            (FourCC "XVID"); both send each second as one group of pictures, a key
                            frame ("Content-type: Video/I", frame type 16) with the stream headers,
                            then predicted frames ("Video/P", frame type 32, no B frames) whose
                            sequence byte counts on from the key frame's 0
  --first-sequence N        playlist sequence at start (default 0); it grows by one per second
  --no-media CAMERA         the camera's playlist says "SEQUENCE:-1" (repeatable)
  --audio CAMERAS           these cameras ("all", or numbers with commas: 0,2) also offer sound,
                            stream 0 of kind "A": a steady tone of 300 + 100 x camera Hz, 8000
                            samples a second, mono, 25 frames of 40 ms a second ("Content-type:
                            Audio", frame type 64, width 8000, height the bits per coded sample,
                            byte 20 the channel count, FourCC field the codec number); their
                            recorded GOPs hold an audio record behind each frame, half a frame later
  --audio-codec 1|6         codec number of the sound: 1 G.711 mu-law (default), 6 16-bit PCM
  --pos CAMERAS             these cameras also offer point-of-sale text, stream 0 of kind "P": two
                            receipt lines a second, "REGISTER C RECEIPT N 1 x ITEM PRICE" ending in
                            CR LF ("Content-type: POS", frame type 128)
  --motion CAMERAS          these cameras' live frames carry the motion flag (the byte after the
                            video-loss byte); POST /emulator/motion?camera=C&on=0|1 switches it
  --video-loss CAMERA=SECOND
                            from this second of the run on, the camera's live frames report video
                            loss: key and P frames (types 16 and 32) with the video-loss byte
                            (header byte 40, 52 in 88-byte headers) set (repeatable);
                            POST /emulator/video-loss?camera=C&on=0|1 switches it

  GET /Quor/PV/list/C.m3u8           media list of camera C: "Quor/PV/V/0/C.m3u8", then
                                     "Quor/PV/A/0/C.m3u8" and "Quor/PV/P/0/C.m3u8" when it has
                                     sound or POS text (no line for a camera that is not offered)
  GET /Quor/PV/K/0/C.m3u8            playlist of kind K (V, A or P): "SEQUENCE:N" and the line
                                     "Quor/PV/K/0/C.N"
  GET /Quor/PV/K/0/C.N               segment N: multipart/x-mixed-replace, one part per frame
                                     ("Content-type: Video/I", "Video/P", "Audio" or "POS",
                                     "Content-length: %08X"), spread over one second, then at its
                                     end a part of length 0 and the closing boundary; N more than
                                     2 behind the playlist or ahead of it: 404

Recorded media (the requests need a logged-in session; times are seconds since 1970):
  --recording-start SECONDS every camera is recorded from this second until now (default ten
                            minutes before the start; now-N: N seconds before the start), one GOP a
                            second: its clip of --video in its --codec, key frame first, sequence
                            bytes as in live video
  --recording-gap CAMERA=FROM-TO
                            the camera has no recording in the seconds FROM to TO-1 (repeatable)
  --clock-offset SECONDS    the recorder's clock runs SECONDS ahead of UTC (-50400..50400, default
                            0): the local time it is set to, up to which it has recorded
  --gops-per-list N         a GOP list names at most N GOPs (default: all of the period)
  --moving-square CAMERA=X,Y,W,H
                            the camera's recording is a grey still with a white square of side
                            min(W/2, H) at the left of the region X,Y,W,H (pixels)
  --square-move CAMERA=SECOND
                            from SECOND on the square stands one side further right, back at the
                            region's left when it would leave it (repeatable)

  GET /Quor/PB/list/B/E/C.S.m3u8     media list of camera C, secondary S, period B to E (time texts
                                     "LINUX-<s>-<us>" or "WINDOWS-<low>-<high>"): the lines
                                     "Quor/PB/G/B/E/C.S.m3u8" and "Quor/PB/K/B/E/C.S.m3u8"
  GET /Quor/PB/K/[REVERSE/][INFALLIBLE/][QUALITYMODE/Q/]B/E/C.S.m3u8
                                     GOP list of kind K (G whole GOPs, K key frames):
                                     "SEQUENCE:N", then one line per recorded second of the
                                     period, also one it ends inside (latest first under
                                     REVERSE), "Quor/PB/K/<start>/<end>/
                                     C.S.0.<block>.<offset>.<bytes>.<more>" with times in the
                                     form of --server-os; "SEQUENCE:0" for a period without any
  GET /Quor/PB/K/<start>/<end>/...   the GOP (G: its frames) or key frame (K) as one plain
                                     reply of records: "06TR", 8 bytes, the record's length
                                     (uint32), 16 bytes, then the frame as in a segment part
  --event KEY,CAMERA,BEGIN,END
                            an entry of KEY in CAMERA's day index from BEGIN to END (repeatable):
                            KEY a number or video-loss (1), motion (2), recording (4), iva
                            (8); BEGIN and END seconds, the recorder's wall clock as
                            YYYY-MM-DDTHH:MM:SS, or now-N: N seconds before the start
  --event-file FILE         the same entries, one a line ('#' starts a comment line; repeatable)
  --missing-empty-days      a day index without any entry for its camera answers 404
  GET /Quor/PB/S/B/E/C.S.m3u8        index list (named by the media list): one line per day of
                                     the period, "/Quor/PB/S/DAY/<day start>/C.S.idx"
  GET /Quor/PB/S/DAY/<day>/C.S.idx   the day's index (little-endian): a header of 16 bytes (24
                                     with "OS=64" in --webfile) starting with the day start, 24
                                     hour blocks (hour, offset, 0, count), then 8-byte entries
                                     (key, begin and end as uint16 seconds from the hour): the
                                     recording key for each run of recording within an hour, then
                                     the --event entries of the hour they begin in
  --recording-key N         the day indexes' key of a run of recording (default 4, the recording
                            kind; 1 is video loss)
  POST RecordedMedia                 Action 17, Request 53 [uid camera], Item 120 data type,
                                     Item 28 time: answered by Item 26 unit 1 with number = days
                                     + 1 and a digit per day of the time's month (1: recorded),
                                     or (see /emulator/recorded-media) number 24 and a digit per
                                     hour of its day

Settings ("/Quor/SettingService"; "/Quor/PTZService" keeps a store of its own):
  --setting GROUP/UID/ITEM[/NAME=NUMBER...]:TEXT
                            an item of the settings store (repeatable): the entry is the Request's
                            group and uid (a Request without group is group 0, without uid uid -1),
                            then the Item's name, its further attributes and its text; the rights
                            of the user account of list id N are entry 4100002/N, its Camera right
                            item 14 (--setting 4100002/N/14:1 grants it)
  --ptz-setting GROUP/UID/ITEM[/NAME=NUMBER...]:TEXT
                            the same for the PTZ settings store
                            Each Request of a request document is answered by a Response with its
                            name, group and uid. An Item without text and without attributes besides
                            its name reads that item (name 0: every item of the entry) into the
                            Response; any other Item is stored (same name and attributes: replaced).
                            Items outside a Request are ignored. "/Quor/PTZService" answers a PTZ
                            command (Action 6) with an empty Response per Request.
                            A read Request without uid answers every stored entry of its group, one
                            Response per uid. Every Item of a Request 35 is written; a written Item
                            replaces the entry's Item of the same name, "type" and "index".
  --setting-file FILE       items of the settings store, one a line in the --setting form
                            (blank lines and lines starting with # are skipped)
  --ptz-setting-file FILE   the same for the PTZ settings store
  --setting-reply NAME=GROUP/UID/ITEM[/NAME=NUMBER...]:TEXT
                            a reply item to every Request NAME of a setting action (Action 15),
                            which changes no store (repeatable, in order; consecutive items of one
                            group and uid share a Response; GROUP 0 and UID -1 are left out); a
                            Request without reply items gets an empty Response
  --setting-reply-file FILE the same, one NAME=... a line
  --setting-status GROUP/UID=CODE
                            answer CODE to a settings request that holds a Request of that group
                            and uid (GROUP 0: no group; UID -1: no uid)
                            Alarm rules are the entries (uid = alarm id) of groups 3100001 to
                            3121004: a read of group 3000001 answers their count, the maximum 32 and
                            each rule's id by index (unless the store holds group 3000001); setting
                            action Request 1 adds a rule under the next free id, filled by the
                            Requests 35 of the same document, Request 11 deletes the rule of its
                            Item 121, Request 42 (test e-mail) answers Item 26 = 1 (unless a
                            --setting-reply scripts that Request)
                            POS devices are the entries (uid = device id) of group 1410002, listed
                            by group 1410001 (Item 70 count, Item 62 maximum, Item 121 ids by
                            index): setting action Request 4 adds a device under the next free id,
                            filled by the Requests 35 of group 1410002 in the same document, Request
                            14 deletes the device of its Item 121; the list follows both (unless a
                            --setting-reply scripts that Request)
                            Request 47 answers the recorder's clock (see --clock-offset) as Item 28
                            "LINUX-SECONDS-0" (unless a --setting-reply scripts it)

Tool service ("/Quor/ToolService" holds the settings conversation on the settings store):
  --download-folder DIR     "/Download/Quor/PATH" answers the file DIR/PATH (404 when missing or
                            when PATH leaves DIR); "--slow" sends its body in runs
  --file PATH=FILE          GET PATH answers the bytes of FILE (repeatable); "/Download/Quor/emap"
                            answers the last upload of the form "EmapUpload" once one has arrived
  --upload-progress V,V,... after answering an upload to "/Quor/ToolService/Upload?uuid=N" (a
                            multipart form; --status and --body change the answer), notify these
                            progress values to uid N, 20 ms apart (Notify 20: Item 90 the value,
                            Item 69 the kind)
  --upload-progress-pause MS
                            the pause between those notifications (default 20)
  --upload-kind KIND        the kind those notifications name (default: the upload's form name)
  --two-way-tone MS         "/Quor/ToolService/TwoWayAudioRead/N" (multipart "Audio/NVR" parts)
                            sends MS of a 1 kHz mu-law tone every MS (default 40; 0: only parts
                            pushed by a test); the body of a POST to ".../TwoWayAudioWrite/N" is kept

The recorder's own answers (each option gives a plainer one, for a test that sets it up itself):
                            By default the recorder answers as one with recordings does: the backup
                            period size from the recordings (RecordedBackup: 65536 bytes a recorded
                            second) with the camera lists, block lists and files of its recordings under
                            "/Quor/BU/" and its player package; the channel count of its device
                            information (Request 52, Item 70 type 14, also beside scripted items); the
                            disk calculator (Requests 8, 67, 68) at 65536 bytes a second per camera; the
                            IP-camera capability files it ships and a region picture per camera under
                            "/Download/Quor/"; the camera setting actions (the connection settings,
                            Request 45, then Notify 45 Item 26 = 1000001 on the notify stream; the
                            advanced blocks' writes and queries) kept in the settings store; and 400 for
                            a setting action it does not know
  --backup-store-only       the backup service serves only what the control paths stored and answers
                            the size they set (0 until then)
  --download-folder-only    "/Download/Quor/" answers only from --download-folder
  --take-unknown-actions    a setting action the recorder does not know gets an empty Response

Searches ("/Quor/EventLogSearchService", "/Quor/PosSearchService", "/Quor/AlarmMessageService",
"/Quor/IPCamSearchService"; stores seeded with POST /emulator/search-store):
  --search-file PATH=FILE   the search store of PATH starts with the entries of FILE, one a line in
                            the form of POST /emulator/search-store (blank lines and lines starting
                            with # are skipped; repeatable)
                            A page request (Request 38) takes the stored entries in order whose Item 117
                            time lies in its range (Items 28 of type 80 and 25), whose Item 120 kind (event
                            log) or Item 14 channel (Item 17 list) was asked for and whose Item 26 text
                            holds the keyword (Item 56), at most Item 62 of them (cameras: the first Item
                            62 cameras). It is answered at once; then the client's notify stream carries
                            Notify 20 with Item 121 = the page's value (-1 when it is empty), after an
                            Item 120 of 1 on the alarm path, under the request's Action and uid. The page
                            read (Request 36, Item 121) answers Response 36 (cameras: 20) with "number"
                            and the page's Items with "index"; after a page of cameras a -1 notification
                            follows. A stop (39) is answered and sends nothing. Request 69 answers camera
                            N's Items (Item 121 = N, from 0); Request 70 stores the Items it carries.

Control requests (never recorded, no authorization):
  POST /emulator/notify[?cid=CID]   the body is pushed as one part on every open notify stream
                                    (or on the one of client id CID); 200 "delivered N" with N
                                    streams, 409 when there is none
  POST /emulator/end-notify         end every notify stream with its closing boundary; 200 "ended N"
  POST /emulator/drop-notify        close every notify stream without boundary; 200 "dropped N"
  POST /emulator/motion?camera=C&on=0|1
                                    camera C's live frames carry the motion flag from now on (1) or
                                    not (0); 200 "motion C 0|1", 400 for a bad query
  POST /emulator/live-pause?camera=C&on=0|1
                                    camera C's live stream stalls (1): its playlists stay at the
                                    segment of now and offer nothing newer, until it goes on (0);
                                    200 "live-pause C 0|1", 400 for a bad query
  POST /emulator/video-loss?camera=C&on=0|1
                                    camera C's live frames report video loss from now on (1) or
                                    not (0), whatever --video-loss said; 200 "video-loss C 0|1",
                                    400 for a bad query
  POST /emulator/gop-hold?camera=C&pass=N
                                    of camera C's whole-GOP answers (kind G) from now on, the first
                                    N are sent and the later ones wait before their answer until
                                    released; 200 "gop-hold C N", 400 for a bad query
  POST /emulator/gop-release?camera=C
                                    ends camera C's hold: the waiting answers go, later ones are
                                    not held; 200 "released N" (the answers that waited)
  POST /emulator/setting[?service=ptz]
                                    the body's lines (the --setting form) go into the settings
                                    store (or the PTZ store); 200 "stored N", 400 for a bad line
  GET  /emulator/settings[?service=ptz]
                                    200, the store's items, one line each in the --setting form
  POST /emulator/ptz-status?request=N[&status=CODE]
                                    answer every PTZ command of Request N with CODE and no body
                                    (without status: back to the normal answer)
  GET  /emulator/uploads           200, one line per upload: uuid, form name, file name, size
  POST /emulator/two-way/part[?stream=N]
                                    the body goes as one part on the open two-way read streams
                                    (of stream N); 200 "delivered N", 409 when there is none
  POST /emulator/two-way/drop       close every two-way read stream; 200 "dropped N"
  GET  /emulator/two-way/written?stream=N
                                    200, the bytes of stream N's write streams, heads included
  POST /emulator/search-store?path=PATH
                                    each body line is one entry of PATH's search store (appended):
                                    Items separated by tabs, each ITEM[/NAME=NUMBER...]:TEXT;
                                    200 "stored N", 400 for a bad line or path
  POST /emulator/request-answer?path=PATH&request=N[&status=CODE]
                                    answer every Request N on PATH (a search path or
                                    "/Quor/BackupService") with CODE (default 200) and the body, and
                                    nothing else; without status and body back to normal
  POST /emulator/backup-file?path=PATH[&size=N]
                                    serve PATH (under "/Quor/BU/" or "/Download/Quor/tivreel"):
                                    N generated bytes, else the body, in place of what the
                                    recorder has there; 200 "stored"
  POST /emulator/backup?[size=N|recorded][&unit=N][&range=0|1]
                                    the period query's size and progress unit ("recorded", the
                                    default: the asked cameras' recorded seconds in the period at
                                    65536 bytes each, in the unit, 1024 while it is 0), and
                                    whether a "Range" request is answered with a "Range" line
                                    (default 1)
  POST /emulator/recorded-media[?slots=day|month]
                                    "RecordedMedia" answers per hour of a day or per day of a
                                    month; a body given is the answer itself from then on (an
                                    empty one: answers from the recordings again); 200 "stored"
  GET  /emulator/state              200, lines "streams N", "sessions N", "heartbeats N"
                                    (heartbeats sent so far over all streams), "requests N"
                                    (device requests received so far), "segments N" (segments
                                    served in full), "frames N" (video frames sent), "audio N"
                                    and "pos N" (sound and POS frames sent); per camera C
                                    "media-connections-C N" (connections that asked for its
                                    recordings) and "open-media-connections-C N" (those still
                                    open); "held-gops N" (whole-GOP answers waiting in a hold)
)";
}

// Starts at 1 because argv[0] is the program's name. The order of the arguments matters: the first
// bad one ends the pass, "--help" wins only over what follows it, and where an option holds a
// single value, such as --port, the last mention counts.
OptionParser::Outcome OptionParser::parse(int argc, const char* const* argv) {
    for (int index = 1; index < argc; ++index) {
        std::string name = argv[index];
        std::string value;
        std::size_t equals = name.find('=');
        // An argument with "=" brings its own value. Only the first "=" splits, so
        // "--status=/Login=503" gives the name "--status" and the value "/Login=503". This form
        // skips the test for known names below; an unknown name is then refused at the end of
        // apply().
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (!kFlagOptions.contains(name) && !kValueOptions.contains(name) &&
                   !kPathValueOptions.contains(name) && !isSettingOption(name) &&
                   !ToolOptions::isOption(name) && !RecorderAnswerOptions::isOption(name)) {
            // A bare word that is not the value of an option ends here too, as the tables hold
            // only names with dashes.
            fail("unknown option " + name);
            return Outcome::Error;
        } else if (!kFlagOptions.contains(name) && !RecorderAnswerOptions::isFlag(name)) {
            // The value is the next argument whatever it looks like: "--record --help" records
            // into a file named "--help". The index moves past it, so the loop does not read it
            // again as an option. Only a missing argument is an error here; an empty one is handed
            // on to apply() to judge.
            if (index + 1 >= argc) {
                fail("option " + name + " needs a value");
                return Outcome::Error;
            }
            value = argv[++index];
        }
        // Tested ahead of apply(), which has no branch for it. Nothing is printed here: the caller
        // learns of the wish through the outcome and gets the text from usage().
        if (name == "--help")
            return Outcome::Help;
        if (!apply(name, value))
            return Outcome::Error;
    }
    // Waits for the end of the pass, as only then is it known that no --user came. Added earlier,
    // the default account would stay in the list next to those a test asked for.
    if (options_.users.empty())
        options_.users.push_back({"admin", "admin"});
    return Outcome::Run;
}

// "PATH=FILE": the file's lines are entries of the path's search store.
bool OptionParser::applySearchFile(const std::string& value) {
    std::string path, file, error;
    std::vector<TextFields::Line> lines;
    // The path is judged before the file is opened, so a path without a search store is reported
    // as such even when the file is missing too.
    if (!TextFields::splitAt(value, '=', path, file) || !isSearchPath(path))
        return fail("bad --search-file " + value + " (expected PATH=FILE with a search path)");
    if (!TextFields::readLines(file, lines, error))
        return fail("bad --search-file " + value + " (" + error + ")");
    // The message names a bad line by the number the line carries, not by its place in the vector.
    // Entries of the lines before it are in the store by then, but the error ends the whole parse.
    for (const TextFields::Line& line : lines) {
        std::optional<SearchEntry> entry = SearchEntry::parse(line.text, error);
        if (!entry)
            return fail("bad --search-file line " + std::to_string(line.number) + " (" + error + ")");
        // The first entry of a path creates its store; later ones, also those of another
        // --search-file for the same path, go behind it in file order. The entry is moved out, so
        // the optional must not be read after this.
        options_.searchStores[path].push_back(std::move(*entry));
    }
    return true;
}

// Many branches read as "parse or fail": the parser writes straight into options_ and its true
// ends the expression; otherwise fail() stores the message and its false becomes the result. Names
// are compared one after another, so the families tested first, such as the setting options, take
// a name before the branches below see it.
bool OptionParser::apply(const std::string& name, const std::string& value) {
    // The helper fills options_ itself and on failure gives only the reason; the option's name and
    // value are put in front of it here.
    if (isSettingOption(name)) {
        std::string error;
        return applySettingOption(name, value, options_, error) ||
               fail("bad " + name + " " + value + " (" + error + ")");
    }
    // The two names beside the set take a bare path without "=", so they stand among the plain
    // value options, yet their result goes into the same faults per path.
    if (kPathValueOptions.contains(name) || name == "--malformed" || name == "--stall-after-head")
        return applyPathOption(name, value);
    // This group and the next keep their own options and word the whole message themselves, so
    // fail() gets it unchanged, unlike the reason from the setting options above.
    if (ToolOptions::isOption(name)) {
        std::string error;
        return options_.tool.apply(name, value, error) || fail(error);
    }
    if (RecorderAnswerOptions::isOption(name)) {
        std::string error;
        return options_.answers.apply(name, value, error) || fail(error);
    }
    if (name == "--search-file")
        return applySearchFile(value);
    // The type is named so that the number is read as 16 bits, the width of a TCP port; 0 to 65535
    // is the whole of that range. 0 is let through because it asks for a free port.
    if (name == "--port")
        return TextFields::number<uint16_t>(value, options_.port, 0, 65535) || fail("bad --port " + value);
    if (name == "--parent")
        return TextFields::number(value, options_.parentPid, 1, std::numeric_limits<int>::max()) ||
               fail("bad --parent " + value);
    // The upper bound is a day, 24 x 3600 = 86400 seconds. The lower one is 1, so 0 cannot be
    // given to mean a run without end.
    if (name == "--lifetime")
        return TextFields::number(value, options_.lifetimeSeconds, 1, 86400) ||
               fail("bad --lifetime " + value);
    // Taken word for word, also when it is empty, as after "--webfile=". It is more than a text to
    // serve: "OS=64" in it goes with the longer frame headers and day index headers that the usage
    // text describes.
    if (name == "--webfile") {
        options_.webFile = value;
        return true;
    }
    // Accounts are added one behind the other, and a name given twice is not looked for. One
    // account is enough to keep parse() from adding the default one.
    if (name == "--user") {
        UserAccount account;
        if (!TextFields::splitAt(value, ':', account.name, account.password))
            return fail("bad --user " + value + " (NAME:PASSWORD)");
        options_.users.push_back(account);
        return true;
    }
    // Only these three spellings in capitals pass, and the choice is kept as text, so code that
    // reads it has to compare with the same spellings.
    if (name == "--server-os") {
        if (value != "LINUX" && value != "WINDOWS" && value != "IOS")
            return fail("bad --server-os " + value);
        options_.serverOs = value;
        return true;
    }
    // For "114=0" item 114 gets the value 0, and a later mention of 114 replaces it. Both parts
    // are read into locals first, so the map gains an entry only when the two are good. The
    // bounds, 1 << 30 = 1073741824 either way, stay inside a 32-bit int; only the value may be
    // negative, not the item.
    if (name == "--right") {
        std::string item, number;
        int itemName = 0, itemValue = 0;
        if (!TextFields::splitAt(value, '=', item, number) ||
            !TextFields::number(item, itemName, 0, 1 << 30) ||
            !TextFields::number(number, itemValue, -(1 << 30), 1 << 30))
            return fail("bad --right " + value + " (ITEM=VALUE)");
        options_.rights[itemName] = itemValue;
        return true;
    }
    if (name == "--channels")
        return TextFields::number(value, options_.channels, 0, 64) || fail("bad --channels " + value);
    // For "14=1101" the row of type 14 gets four bits. They are stored as text because the length
    // of the text counts as well; a second mention of the type replaces the first.
    if (name == "--channel-mask") {
        std::string type, bits;
        int typeNumber = 0;
        if (!TextFields::splitAt(value, '=', type, bits) ||
            !TextFields::number(type, typeNumber, 0, 1 << 30) || !isBitText(bits))
            return fail("bad --channel-mask " + value + " (TYPE=BITS, at most 64 of 0 and 1)");
        options_.channelMasks[typeNumber] = bits;
        return true;
    }
    // At least 1: a NotifyStream with a period of 0 would find the next heartbeat due in each
    // round of run() and send without a pause. The upper bound is a day, 24 x 3600 x 1000 =
    // 86400000 ms.
    if (name == "--heartbeat-ms")
        return TextFields::number(value, options_.heartbeatMs, 1, 86400000) ||
               fail("bad --heartbeat-ms " + value);
    // 0 is a limit like the others and gives a stream without heartbeats, as NotifyStream::run()
    // compares the number sent with the limit. A negative number, which stands for no limit there,
    // is outside the bounds, so leaving the option out is the way to ask for that.
    if (name == "--heartbeats")
        return TextFields::number(value, options_.heartbeatLimit, 0, 1 << 30) ||
               fail("bad --heartbeats " + value);
    // A flag is set by its name alone; the value is not looked at. Nothing sets it back, so a
    // second mention changes nothing.
    if (name == "--missing-empty-days") {
        options_.missingEmptyDays = true;
        return true;
    }
    if (name == "--refuse-login") {
        options_.refuseLogin = true;
        return true;
    }
    // The words are compared exactly, and another one is refused before the setting is touched.
    if (name == "--logout-notify") {
        if (value == "end")
            options_.logoutNotify = LogoutNotify::End;
        else if (value == "drop")
            options_.logoutNotify = LogoutNotify::Drop;
        else if (value == "keep")
            options_.logoutNotify = LogoutNotify::Keep;
        else
            return fail("bad --logout-notify " + value + " (end, drop or keep)");
        return true;
    }
    // 0 is allowed and differs from leaving the option out: a limit of 0 in NotifyStream::run() is
    // due in the first round, so the stream still sends its head and a first heartbeat, if it has
    // any, and then ends. Negative numbers, which mean never there, are kept out.
    if (name == "--end-notify-after")
        return TextFields::number(value, options_.endNotifyAfterMs, 0, 86400000) ||
               fail("bad --end-notify-after " + value);
    // May be given together with --end-notify-after. NotifyStream goes by the limit it reaches
    // first: with the end at 500 and the drop at 200, the stream is dropped without its boundary.
    if (name == "--drop-notify-after")
        return TextFields::number(value, options_.dropNotifyAfterMs, 0, 86400000) ||
               fail("bad --drop-notify-after " + value);
    // A count, so 64 itself is a good value; camera numbers, as in --no-media, end at kMaxCameras
    // - 1 = 63.
    if (name == "--cameras")
        return TextFields::number(value, options_.cameras, 0, kMaxCameras) || fail("bad --cameras " + value);
    // Width, height and rate change together or not at all, since the parser writes its result
    // only after the last test.
    if (name == "--video")
        return parseVideoFormat(value, options_.video) || fail("bad --video " + value + " (WxH@FPS)");
    // The bound 1 << 30 leaves as much room again below the top of a 32-bit int for a sequence
    // that grows by one per second.
    if (name == "--first-sequence")
        return TextFields::number(value, options_.firstSequence, 0, 1 << 30) ||
               fail("bad --first-sequence " + value);
    // The number is not held against --cameras, which may still follow on the command line; the
    // bounds are those of camera numbers in general, 0 to 63.
    if (name == "--no-media") {
        int camera = 0;
        if (!TextFields::number(value, camera, 0, kMaxCameras - 1))
            return fail("bad --no-media " + value);
        options_.camerasWithoutMedia.insert(camera);
        return true;
    }
    // Sound, POS text and motion each have a set of cameras of their own, so one camera may be in
    // several. The sets grow with each mention, and no option takes a camera out again.
    if (name == "--audio")
        return parseCameras(value, options_.audioCameras) ||
               fail("bad --audio " + value + " (all or 0,1,...)");
    if (name == "--pos")
        return parseCameras(value, options_.posCameras) || fail("bad --pos " + value + " (all or 0,1,...)");
    if (name == "--motion")
        return parseCameras(value, options_.motionCameras) ||
               fail("bad --motion " + value + " (all or 0,1,...)");
    // For "3=20" camera 3 reports video loss from second 20 of the run on. The second may go up to
    // 86400, as --lifetime does, so that the whole of the longest run can be named. A later
    // mention of the same camera replaces its second.
    if (name == "--video-loss") {
        std::string cameraText, secondText;
        int camera = 0;
        int second = 0;
        if (!TextFields::splitAt(value, '=', cameraText, secondText) ||
            !TextFields::number(cameraText, camera, 0, kMaxCameras - 1) ||
            !TextFields::number(secondText, second, 0, 86400))
            return fail("bad --video-loss " + value + " (CAMERA=SECOND)");
        options_.videoLossFrom[camera] = second;
        return true;
    }
    // Compared as text, so "01" or "+1" is refused, which a number parser might let through. After
    // this test only two values are left, and what is not "1" must be 6.
    if (name == "--audio-codec") {
        if (value != "1" && value != "6")
            return fail("bad --audio-codec " + value + " (1 or 6)");
        options_.audioCodec = value == "1" ? 1 : 6;
        return true;
    }
    // Mjpeg is only a start value here; the map is written once the codec's name has been found. A
    // camera left out gets no entry, and MovingSquareClips::encode() takes Motion-JPEG for a
    // camera that its codec map lacks.
    if (name == "--codec") {
        std::string cameraText, codecText;
        int camera = 0;
        VideoCodec codec = VideoCodec::Mjpeg;
        if (!TextFields::splitAt(value, '=', cameraText, codecText) ||
            !TextFields::number(cameraText, camera, 0, kMaxCameras - 1) || !parseCodec(codecText, codec))
            return fail("bad --codec " + value + " (CAMERA=mjpeg, h264 or mpeg4)");
        options_.cameraCodecs[camera] = codec;
        return true;
    }
    // One parser and one form of text serve both stores; the name only picks the list. Records are
    // appended in the order given, so a later one for the same item stands behind the earlier one
    // and does not overwrite it here.
    if (name == "--setting" || name == "--ptz-setting") {
        std::string error;
        auto record = SettingRecord::parse(value, error);
        if (!record)
            return fail("bad " + name + " " + value + " (" + error + ")");
        (name == "--setting" ? options_.settings : options_.ptzSettings).push_back(std::move(*record));
        return true;
    }
    if (name == "--event" || name == "--event-file")
        return applyEvent(name, value);
    // These names have to agree with applyRecordingOption(): it reads a name it does not test for
    // as "--recording-gap", so a name added here needs a branch there.
    if (name == "--recording-start" || name == "--recording-gap" || name == "--gops-per-list" ||
        name == "--clock-offset")
        return applyRecordingOption(name, value);
    // For "0=10,20,100,40" the square's side is the smaller of 100 / 2 and 40, so 40, and the
    // region holds 100 / 40 = 2 slots; the last 20 pixels of its width stay grey.
    if (name == "--moving-square")
        return MovingSquare::parseRegion(value, kMaxCameras, options_.movingSquares) ||
               fail("bad --moving-square " + value + " (CAMERA=X,Y,W,H)");
    // A move is attached to a square that is there already, so the order on the command line
    // counts: given before the --moving-square of its camera, it is refused and not kept for
    // later. The moves among themselves may come in any order.
    if (name == "--square-move")
        return MovingSquare::parseMove(value, options_.movingSquares) ||
               fail("bad --square-move " + value + " (CAMERA=SECOND, after its --moving-square)");
    // The path is stored before it is tested; an empty one, as from "--record=", then ends the
    // pass with an error. Leaving the option out is thus the only way to have no recording.
    if (name == "--record") {
        options_.recordPath = value;
        return !value.empty() || fail("empty --record");
    }
    // Each is tested by itself. Whether an address comes with a description is not asked here,
    // since an address alone is a valid use and the other option may still follow.
    if (name == "--upnp-address" || name == "--upnp-description") {
        (name == "--upnp-address" ? options_.upnpAddress : options_.upnpDescription) = value;
        return !value.empty() || fail("empty " + name);
    }
    // Reached by an unknown name written with "=", as parse() does not test the names of that
    // form, and by a name that was added to a table without a branch above.
    return fail("unknown option " + name);
}

// The faults of one path gather in one entry of the map: "--status ALIVE=503 --delay ALIVE=200"
// gives a single PathFaults with both. The path is the key just as it was typed; a "*" at its end
// is kept and gets no treatment here.
bool OptionParser::applyPathOption(const std::string& name, const std::string& value) {
    // No setting follows the path, so the whole value is the key, even with a "=" in it. This is
    // why the option is handled before the split below.
    if (name == "--malformed") {
        if (value.empty())
            return fail("empty --malformed path");
        options_.faults[value].malformedStatusLine = true;
        return true;
    }
    // Like --malformed a plain switch for a whole path, which leaves the path's other faults as
    // they are.
    if (name == "--stall-after-head") {
        if (value.empty())
            return fail("empty --stall-after-head path");
        options_.faults[value].stallAfterHead = true;
        return true;
    }
    std::string path, setting;
    // For "/Login=503" the path is "/Login" and the setting "503"; what the setting has to look
    // like depends on the option and is tested in the branches below.
    if (!TextFields::splitAt(value, '=', path, setting))
        return fail("bad " + name + " " + value + " (PATH=VALUE)");
    // Finds the path's entry or creates one with default values. This comes before the setting is
    // judged, so a bad setting can leave an entry behind, but it also ends the pass with an error.
    PathFaults& faults = options_.faults[path];
    // HTTP status codes have three digits, hence 100 to 999. Codes without a registered meaning
    // are not refused, so a test can send them too.
    if (name == "--status")
        return TextFields::number(setting, faults.status, 100, 999) || fail("bad --status code " + setting);
    if (name == "--body") {
        faults.body = setting;
        return true;
    }
    // The shift is done in size_t because 1 << 40, which is 1099511627776, does not fit a 32-bit
    // int. 0 is allowed and asks for the connection to close before the first byte of the answer.
    if (name == "--close-after") {
        std::size_t bytes = 0;
        if (!TextFields::number<std::size_t>(setting, bytes, 0, std::size_t{1} << 40))
            return fail("bad --close-after bytes " + setting);
        faults.closeAfterBytes = bytes;
        return true;
    }
    if (name == "--delay")
        return TextFields::number(setting, faults.delayMs, 0, 86400000) || fail("bad --delay " + setting);
    // A count for the faults of the path as a whole, not for the option named before it: after
    // "--status ALIVE=503 --delay ALIVE=200 --fault-answers ALIVE=2" both the status and the delay
    // are meant for two answers.
    if (name == "--fault-answers") {
        int answers = 0;
        if (!TextFields::number(setting, answers, 0, 1000000))
            return fail("bad --fault-answers " + setting);
        faults.answers = answers;
        return true;
    }
    // Only "--slow" is left here, so its name is not tested; a new path option needs its branch
    // above this point, or its setting would be read as BYTES:MS. For "ALIVE=100:50" the pieces
    // are 100 bytes long with 50 ms between them. A piece has at least 1 byte, since pieces of 0
    // bytes would never bring an answer to its end.
    std::string pieceText, pauseText;
    SlowSend slow;
    if (!TextFields::splitAt(setting, ':', pieceText, pauseText) ||
        !TextFields::number<std::size_t>(pieceText, slow.pieceBytes, 1, 1 << 20) ||
        !TextFields::number(pauseText, slow.pauseMs, 0, 60000))
        return fail("bad --slow " + setting + " (BYTES:MS)");
    // Set only when both numbers are good, so the path does not get a piece size without its
    // pause.
    faults.slow = slow;
    return true;
}

// Serves four options, the last one by elimination: three are tested by name and return, and what
// is left is read as a gap.
bool OptionParser::applyRecordingOption(const std::string& name, const std::string& value) {
    if (name == "--recording-start") {
        // The now-N form is tried first, and a text that is not of that form goes on to the plain
        // number below. The result is stored as it comes, without the bounds that the plain number
        // has to keep.
        if (const std::optional<long long> ago = RecordedEventText::secondsAgo(value)) {
            options_.recordingStart = *ago;
            return true;
        }
        // The bound is shifted as long long, since 1LL << 40 = 1099511627776 needs more than 32
        // bits; the time is therefore read as long long too.
        return TextFields::number<long long>(value, options_.recordingStart, 0, 1LL << 40) ||
               fail("bad --recording-start " + value);
    }
    // 50400 seconds are 14 hours, 14 x 3600, the greatest lead over UTC that a time zone has; the
    // same distance is allowed backwards.
    if (name == "--clock-offset")
        return TextFields::number<long long>(value, options_.clockOffset, -50400, 50400) ||
               fail("bad --clock-offset " + value);
    if (name == "--gops-per-list")
        return TextFields::number(value, options_.gopsPerList, 0, 1 << 20) ||
               fail("bad --gops-per-list " + value);
    std::string cameraText, period, fromText, toText;
    int camera = 0;
    long long from = 0, to = 0;
    // For "2=1000-1060" the camera is 2 and the gap runs from 1000 to 1060. The end is not part of
    // it, so 1000 to 1059 are missing, 60 seconds in all. An end equal to the start would be a gap
    // of no length and is refused, as is one before the start.
    if (!TextFields::splitAt(value, '=', cameraText, period) ||
        !TextFields::splitAt(period, '-', fromText, toText) ||
        !TextFields::number(cameraText, camera, 0, kMaxCameras - 1) ||
        !TextFields::number<long long>(fromText, from, 0, 1LL << 40) ||
        !TextFields::number<long long>(toText, to, 0, 1LL << 40) || to <= from)
        return fail("bad --recording-gap " + value + " (CAMERA=FROM-TO)");
    // Appended, so a camera can have several gaps. They are kept in the order given and are
    // neither sorted nor joined when they overlap, so code that reads them must not count on an
    // order.
    options_.recordingGaps[camera].emplace_back(from, to);
    return true;
}

bool OptionParser::applyEvent(const std::string& name, const std::string& value) {
    // The reader is handed the same list that single entries go into, so both options can be
    // mixed. It words the whole message itself, as only it knows what went wrong in the file.
    if (name == "--event-file") {
        std::string error;
        return RecordedEventText::readFile(value, kMaxCameras, options_.events, error) || fail(error);
    }
    // Gives no reason on failure, so the message shows the value and the expected form instead.
    const auto event = RecordedEventText::parse(value, kMaxCameras);
    if (!event)
        return fail("bad --event " + value + " (KEY,CAMERA,BEGIN,END)");
    options_.events.push_back(*event);
    return true;
}

// Returns false and nothing else, so that it can close a "parse or fail" expression and a helper
// can pass its result straight on. Only one message is kept; since parse() stops at the first
// failure, it is the one that explains Outcome::Error.
bool OptionParser::fail(const std::string& message) {
    error_ = message;
    return false;
}

} // namespace emulator
