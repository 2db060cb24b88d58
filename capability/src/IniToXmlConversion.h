#pragma once

#include <functional>
#include <string>

namespace Quor {

class CapabilityXmlWriter;
class IniCapabilityFile;

// Writes the capability document of an ONVIF INI file: the Sessions, Items and lists that the ONVIF records
// read, from the known sections and keys only. Each list follows its Session as a child of the root.
class IniToXmlConversion {
public:
    IniToXmlConversion(const IniCapabilityFile& ini, CapabilityXmlWriter& writer)
        : ini_(ini), writer_(writer) {}

    // The whole document with the root `Capability` named `documentName`. False when it stopped at a failed
    // step (start of the document or of the root, the root's name, the end of the document); a failed
    // Session, list or Item is left incomplete and the document goes on.
    bool writeDocument(const std::string& documentName);

private:
    void writeValueSession(const char* section, std::initializer_list<const char*> keys);
    void writeProfileLists();
    void writeProfiles();
    void writeCodecs(const std::string& profileSection);
    void writeCodecSession(const std::string& codecSection);
    void writeVideoSources();

    void session(const std::string& name, const std::function<void()>& writeItems);
    void valueItem(const std::string& section, const std::string& key);
    void comboItem(const std::string& section, const std::string& itemName);
    void typedComboItem(const std::string& section, const std::string& typeKey);
    void sliderItem(const std::string& section, const std::string& itemName);
    void typedList(const std::string& section, const char* countKey, const char* entryPrefix,
                   const char* typeKey);
    void fixedList(const std::string& section, const char* itemName, const std::string& countText,
                   const char* entryPrefix);
    void list(const std::string& section, const std::string& listName, const std::string& countText,
              const char* entryPrefix);
    int32_t count(const std::string& section, const char* countKey) const;

    const IniCapabilityFile& ini_;
    CapabilityXmlWriter& writer_;
};

} // namespace Quor
