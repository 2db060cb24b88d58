/*
 * Turns the sections of an INI capability file into a Capability document of Sessions, Items and
 * ListValues, written straight to the XML writer. writeDocument sets the order: plain value
 * sections, profile lists, each profile with its codecs, video sources, then the UI sections. A
 * choice takes two parts: a combo Item inside a Session names a list, and a ListValue of that name
 * after the Session holds the entries. Both names come from `joined`, so both parts must be given
 * the same section and key. Failed calls between the document's opening and its end do not stop
 * the writing or change the result.
 */
#include "IniToXmlConversion.h"

#include <strings.h>

#include <algorithm>

#include "CapabilityText.h"
#include "CapabilityXmlWriter.h"
#include "IniCapabilityFile.h"

namespace Quor {

namespace {

// Counts of the INI file drive the loops; beyond this many profiles, codecs, resolutions, video sources or
// list entries a file is taken as broken rather than worked through for hours. A list still gets its last
// entry, which ends it for the reader.
constexpr int32_t kMostIniEntries = 256;

// Compares only as many characters as `controlType` has, in any letter case: "combobox,1" passes
// for "ComboBox", while the empty value of a missing key does not.
bool beginsWith(const std::string& value, const char* controlType) {
    return strncasecmp(value.c_str(), controlType, std::char_traits<char>::length(controlType)) == 0;
}

std::string numbered(const char* prefix, int64_t number) {
    return prefix + std::to_string(number);
}

// The entries of a list that are written: 1 to kMostIniEntries, then the last.
int64_t nextEntryIndex(int64_t index, int32_t count) {
    // With a count of 1000 the indexes run from 1 to 256, then 1000, then 1001, which ends the
    // loop. 64 bits keep that last step from overflowing when the count is the largest int32.
    return index < kMostIniEntries ? index + 1 : std::max<int64_t>(index + 1, count);
}

std::string joined(const std::string& section, const std::string& name) {
    return section + "_" + name;
}

} // namespace

bool IniToXmlConversion::writeDocument(const std::string& documentName) {
    if (!writer_.startDocument() || !writer_.startElement("Capability") ||
        !writer_.writeAttribute("name", documentName)) {
        return false;
    }
    if (ini_.hasSection("SETTING")) {
        writeValueSession("SETTING", {"Brand", "Model", "SerialNumber", "FirmwareVersion", "MetadataVersion",
                                      "CameraAbility", "CameraAbility_2", "CameraAbility_3"});
    }
    if (ini_.hasSection("LiveProfile")) {
        writeValueSession("LiveProfile", {"LiveProfile_0"});
    }
    writeProfileLists();
    writeProfiles();
    writeVideoSources();
    for (const char* section : {"UI_Getting", "UI_Getting_2", "UI_Getting_3"}) {
        if (ini_.hasSection(section)) {
            writeValueSession(section, {"Profile", "Codec", "Resolution", "Quality", "FrameRate",
                                        "VideoSource", "Brightness", "Contrast", "Saturation", "Sharpness"});
        }
    }
    writer_.endElement();
    return writer_.endDocument();
}

void IniToXmlConversion::writeValueSession(const char* section, std::initializer_list<const char*> keys) {
    // Capturing by reference is enough, because `session` runs the lambda before it returns.
    session(section, [&] {
        for (const char* key : keys) {
            valueItem(section, key);
        }
    });
}

// Both lists count "ProfileNum" of "Profile_Number"; their entries come from their own sections.
void IniToXmlConversion::writeProfileLists() {
    const std::string profileCount = ini_.value("Profile_Number", "ProfileNum");
    for (const char* section : {"Profile_Number", "Profile_Mapping"}) {
        if (ini_.hasSection(section)) {
            // The Session is closed before the list starts, so the ListValue stands beside it
            // under Capability and not inside it.
            session(section, [&] { comboItem(section, "ProfileType"); });
            fixedList(section, "ProfileType", profileCount, "Profile");
        }
    }
}

void IniToXmlConversion::writeProfiles() {
    const int32_t profiles = count("Profile_Number", "ProfileNum");
    for (int32_t profile = 1; profile <= profiles; ++profile) {
        const std::string section = numbered("Profile", profile);
        if (ini_.hasSection(section)) {
            session(section, [&] { typedComboItem(section, "CodecType"); });
            typedList(section, "CodecNum", "Codec", "CodecType");
        }
        // Runs even when the profile has no section; its codec count then reads as 0 and nothing
        // is written.
        writeCodecs(section);
    }
}

void IniToXmlConversion::writeCodecs(const std::string& profileSection) {
    const int32_t codecs = count(profileSection, "CodecNum");
    for (int32_t codec = 1; codec <= codecs; ++codec) {
        // With Codec1=H264 in [Profile1] the section is "Profile1.H264"; a missing entry leaves
        // "Profile1.".
        const std::string section =
            profileSection + "." + ini_.value(profileSection, numbered("Codec", codec));
        if (ini_.hasSection(section)) {
            writeCodecSession(section);
        }
        // Needs no section check: without the section the type key is empty, and typedList writes
        // nothing.
        typedList(section, "ResolutionNum", "Resolution", "ResolutionType");
    }
}

void IniToXmlConversion::writeCodecSession(const std::string& codecSection) {
    session(codecSection, [&] {
        typedComboItem(codecSection, "ResolutionType");
        const int32_t resolutions = count(codecSection, "ResolutionNum");
        for (int32_t resolution = 1; resolution <= resolutions; ++resolution) {
            // sliderItem adds its suffixes to this name, so the first resolution reads
            // "Resolution1.FramerateType", "Resolution1.FramerateMin" and
            // "Resolution1.FramerateMax", while the Item is named "Resolution1.Framerate".
            const std::string name = numbered("Resolution", resolution) + ".Framerate";
            sliderItem(codecSection, name);
        }
        valueItem(codecSection, "BitrateMode");
        sliderItem(codecSection, "Quality");
    });
}

void IniToXmlConversion::writeVideoSources() {
    if (!ini_.hasSection("VideoSource")) {
        return;
    }
    session("VideoSource", [&] { comboItem("VideoSource", "VideoSourceType"); });
    // The list gets the count's text, the loop below the capped number: with VideoSourceNum=300
    // the list can still hold entry 300, while only sources 1 to 256 can get Sessions.
    fixedList("VideoSource", "VideoSourceType", ini_.value("VideoSource", "VideoSourceNum"), "VideoSource");
    const int32_t sources = count("VideoSource", "VideoSourceNum");
    for (int32_t source = 1; source <= sources; ++source) {
        const std::string section = numbered("VideoSource", source);
        if (ini_.hasSection(section)) {
            session(section, [&] {
                for (const char* adjustment : {"Brightness", "Contrast", "Saturation", "Sharpness"}) {
                    sliderItem(section, adjustment);
                }
            });
        }
    }
}

// A Session whose start or name failed still gets its Items.
void IniToXmlConversion::session(const std::string& name, const std::function<void()>& writeItems) {
    if (writer_.startElement("Session")) {
        writer_.writeAttribute("name", name);
    }
    writeItems();
    writer_.endElement();
}

void IniToXmlConversion::valueItem(const std::string& section, const std::string& key) {
    const std::string value = ini_.value(section, key);
    // A missing key and an empty value look the same here. Either leaves the Item out, and
    // readCapabilitySession then keeps the caller's value for that field.
    if (value.empty()) {
        return;
    }
    writer_.startElement("Item");
    writer_.writeAttribute("name", key);
    writer_.writeString(value);
    writer_.endElement();
}

void IniToXmlConversion::comboItem(const std::string& section, const std::string& itemName) {
    writer_.startElement("Item");
    writer_.writeAttribute("name", itemName);
    writer_.writeAttribute("default", "0");
    // Names the list, for example "Profile_Number_ProfileType"; `list` writes the same text as the
    // ListValue's name.
    writer_.writeAttribute("listvalue", joined(section, itemName));
    writer_.writeAttribute("status", "1");
    writer_.writeAttribute("uitype", "ComboBox");
    writer_.endElement();
}

void IniToXmlConversion::typedComboItem(const std::string& section, const std::string& typeKey) {
    // typedList applies the same test to the same key, so an Item left out here gets no list
    // either.
    if (beginsWith(ini_.value(section, typeKey), "ComboBox")) {
        comboItem(section, typeKey);
    }
}

// From the keys <item>Type, <item>Min and <item>Max; written only as a SliderBar with both bounds.
void IniToXmlConversion::sliderItem(const std::string& section, const std::string& itemName) {
    if (!beginsWith(ini_.value(section, itemName + "Type"), "SliderBar")) {
        return;
    }
    const std::string min = ini_.value(section, itemName + "Min");
    const std::string max = ini_.value(section, itemName + "Max");
    // Both bounds are checked before the Item starts, since an element already started cannot be
    // taken back.
    if (min.empty() || max.empty()) {
        return;
    }
    writer_.startElement("Item");
    writer_.writeAttribute("name", itemName);
    writer_.writeAttribute("uitype", "SliderBar");
    writer_.writeAttribute("default", "0");
    writer_.writeAttribute("min", min);
    writer_.writeAttribute("max", max);
    writer_.writeAttribute("status", "1");
    writer_.endElement();
}

void IniToXmlConversion::typedList(const std::string& section, const char* countKey, const char* entryPrefix,
                                   const char* typeKey) {
    if (beginsWith(ini_.value(section, typeKey), "ComboBox")) {
        list(section, joined(section, typeKey), ini_.value(section, countKey), entryPrefix);
    }
}

void IniToXmlConversion::fixedList(const std::string& section, const char* itemName,
                                   const std::string& countText, const char* entryPrefix) {
    list(section, joined(section, itemName), countText, entryPrefix);
}

// `number` keeps the count as the INI file writes it.
void IniToXmlConversion::list(const std::string& section, const std::string& listName,
                              const std::string& countText, const char* entryPrefix) {
    // No count means no ListValue at all. A count without digits, such as "x", still gives one,
    // with no Items and "x" as its `number`.
    if (countText.empty()) {
        return;
    }
    if (writer_.startElement("ListValue")) {
        writer_.writeAttribute("name", listName);
    }
    writer_.writeAttribute("length", "512");
    writer_.writeAttribute("number", countText);
    const int32_t entries = capabilityInteger(countText.c_str());
    for (int64_t index = 1; index <= entries; index = nextEntryIndex(index, entries)) {
        const std::string key = numbered(entryPrefix, index);
        const std::string value = ini_.value(section, key);
        // A missing entry leaves a gap, not a renumbering: if only Codec1 and Codec3 have values,
        // their Items carry the indexes 1 and 3.
        if (!value.empty()) {
            writer_.startElement("Item");
            writer_.writeAttribute("name", key);
            writer_.writeAttribute("index", std::to_string(index));
            writer_.writeString(value);
            writer_.endElement();
        }
    }
    writer_.endElement();
}

// The cap works upwards only: a missing count or one without digits gives 0, and a negative one
// stays negative, so loops that start at 1 do not run.
int32_t IniToXmlConversion::count(const std::string& section, const char* countKey) const {
    return std::min(capabilityInteger(ini_.value(section, countKey).c_str()), kMostIniEntries);
}

} // namespace Quor
