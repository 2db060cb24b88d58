/*
 * Supplies tests with a sample channel INI and small helpers for writing, reading and listing
 * files. The sample is a raw string passed through withCrLf, and both text functions open files in
 * binary mode, so the CR LF pairs go to disk and come back unchanged on every platform.
 */
#include "OnvifIni.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace captest {

std::string onvifChannelIni() {
    return withCrLf(R"([SETTING]
Brand=TestBrand
Model=Dome 4
SerialNumber=SN-0042
FirmwareVersion=2.1.7
MetadataVersion=3
CameraAbility=5
CameraAbility_2=7
CameraAbility_3=9
[LiveProfile]
LiveProfile_0=MainStream
[Profile_Number]
ProfileNum=2
Profile1=MainStream
Profile2=SubStream
[Profile_Mapping]
Profile1=1
Profile2=2
[Profile1]
CodecType=ComboBox
CodecNum=2
Codec1=H264
Codec2=MJPEG
[Profile1.H264]
ResolutionType=ComboBox
ResolutionNum=2
Resolution1=1920x1080
Resolution2=1280x720
Resolution1.FramerateType=SliderBar
Resolution1.FramerateMin=1
Resolution1.FramerateMax=30
BitrateMode=2
QualityType=SliderBar
QualityMin=1
QualityMax=6
[VideoSource]
VideoSourceNum=1
VideoSource1=VS1
[VideoSource1]
BrightnessType=SliderBar
BrightnessMin=0
BrightnessMax=100
ContrastType=SliderBar
ContrastMin=1
ContrastMax=99
SaturationType=SliderBar
SaturationMin=2
SaturationMax=98
SharpnessType=SliderBar
SharpnessMin=3
SharpnessMax=15
)");
}

std::string withCrLf(const std::string& text) {
    std::string lines;
    for (char c : text) {
        // The CR is added whatever comes before the LF, so text that already has CR LF would get
        // CR CR LF; pass text with bare LFs.
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string folderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so sorting makes the result comparable with a
    // literal.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) {
        // The last name gets a space too: b.xml and a.ini give "a.ini b.xml ", and an empty folder
        // gives an empty string.
        listing += name + " ";
    }
    return listing;
}

} // namespace captest
