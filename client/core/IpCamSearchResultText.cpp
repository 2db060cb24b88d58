/*
 * Reads the text fields of a found camera's record through one shared field reader, so all follow
 * the same rule.
 */
#include "core/IpCamSearchResultText.h"

#include "core/FixedTextField.h"

QString IpCamSearchResultText::address(const IpCamSearchResult& result) {
    return FixedTextField::read(result.address);
}

QString IpCamSearchResultText::protocol(const IpCamSearchResult& result) {
    return FixedTextField::read(result.protocol);
}

QString IpCamSearchResultText::model(const IpCamSearchResult& result) {
    return FixedTextField::read(result.model);
}
