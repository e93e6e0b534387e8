/*
 * Turns the phone's location text into a checked LocationFix and writes such text back. Parsing is
 * all or nothing: each member must be present as text and both coordinates must pass their range
 * before a fix is filled in.
 */
#include "device/LocationFix.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace device {

namespace {

std::optional<std::string> textMember(const rapidjson::Value& obj, const char* key)
{
    const auto it = obj.FindMember(key);
    // A coordinate sent as a JSON number is refused here, just like a missing one.
    if (it == obj.MemberEnd() || !it->value.IsString()) return std::nullopt;
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::optional<double> coordinate(const std::string& text, double limit)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // The whole text must be a number: "23.12" passes, while "23.12N", " 23.12" and empty text
    // fail. from_chars also reads "nan" and "inf", hence the finite check.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
    return v;
}

}  // namespace

std::optional<LocationFix> parseLocationJson(std::string_view json)
{
    rapidjson::Document doc;
    // Parsing stops at the end of the first JSON value, so text following the object is ignored.
    doc.Parse<rapidjson::kParseStopWhenDoneFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    auto address = textMember(doc, "address");
    auto lonText = textMember(doc, "longitude");
    auto latText = textMember(doc, "latitude");
    if (!address || !lonText || !latText) return std::nullopt;
    const auto lon = coordinate(*lonText, 180.0);
    const auto lat = coordinate(*latText, 90.0);
    if (!lon || !lat) return std::nullopt;
    LocationFix fix;
    fix.address = std::move(*address);
    fix.longitudeText = std::move(*lonText);
    fix.latitudeText = std::move(*latText);
    fix.longitude = *lon;
    fix.latitude = *lat;
    return fix;
}

std::string makeLocationJson(const std::string& address, double longitude, double latitude)
{
    char lon[32], lat[32];
    std::snprintf(lon, sizeof lon, "%.6f", longitude);
    std::snprintf(lat, sizeof lat, "%.6f", latitude);
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("address");
    w.String(address.c_str(), rapidjson::SizeType(address.size()));
    w.Key("longitude");
    w.String(lon);
    w.Key("latitude");
    w.String(lat);
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace device
