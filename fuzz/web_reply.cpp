// A web reply body as the client handles it: masked for the log, cut for the log, parsed, and read
// through the typed getters at members and indexes it names itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/util/TextUtil.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/Redact.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes carry no terminating null, so from here on the text travels with its length, as in
    // the two-argument Parse below.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string masked = QX::redactSecrets(text);
    for (size_t limit : {size_t{0}, size_t{1}, size / 2, masked.size()}) {
        const size_t cut = utility::boundedLength(masked, limit);
        // A cut may pass the limit only when it is the whole text; a limit at or beyond the text's
        // length must cut nothing.
        if (cut > limit && cut != masked.size()) std::abort();
        if (limit >= masked.size() && cut != masked.size()) std::abort();
    }

    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    // What parses need not be an object: a bare number or an array also goes through every getter
    // below.
    if (doc.HasParseError()) return 0;
    QX::JsonHelper& j = *QX::JsonHelper::getInstance();
    // The first byte picks an index from -8 (byte 0) to 247 (byte 255), so negative and far too
    // large indexes both occur.
    const int index = size > 0 ? static_cast<int>(data[0]) - 8 : 0;
    for (const char* key : {"Message", "errcode", "access_token", "list", "a"}) {
        (void)j.getIntValue_json(doc, key, -1);
        (void)j.getFloatValue_json(doc, key, -1);
        (void)j.getBooleanValue_json(doc, key, true);
        (void)j.getStringValue_json(doc, key, "");
        const int count = j.getArrayCount_json(doc, key, -1);
        // For a count of 3 these are the chosen index, one past the end (3), the last element (2)
        // and -1.
        for (int i : {index, count, count - 1, -1}) {
            (void)j.getIntValueFromArray_json(doc, key, i, -1);
            (void)j.getStringValueFromArray_json(doc, key, i, "");
            const auto& element = j.getDictionaryFromArray_json(doc, key, i);
            (void)j.getStringValue_json(element, "content", "");
        }
    }
    return 0;
}
