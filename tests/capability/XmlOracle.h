#pragma once

#include <cstdint>
#include <string>

#include "QuorCapability.h"

namespace captest {

// What xmllint's XPath gives for the Items of one capability file; the tests compare the library's records
// with it. Each check names the Session and the Item.
class XmlOracle {
public:
    explicit XmlOracle(std::string file) : file_(std::move(file)) {}

    // The string value of an XPath expression over the file.
    std::string evaluate(const std::string& expression) const;

    void expectValue(const std::string& session, const std::string& item, int32_t actual) const;
    void expectTextValue(const std::string& session, const std::string& item, const char* actual) const;
    void expectNumber(const std::string& session, const std::string& item,
                      const CapabilityNumberItem& actual) const;
    void expectText(const std::string& session, const std::string& item,
                    const CapabilityTextItem& actual) const;
    // The item's attributes, then its list: count, length and every entry by index.
    void expectList(const std::string& session, const std::string& item,
                    const CapabilityListItem& actual) const;

private:
    std::string attribute(const std::string& itemPath, const char* name) const;
    int32_t integerAttribute(const std::string& itemPath, const char* name) const;

    std::string file_;
};

} // namespace captest
