/*
 * Reads one member of a JSON object either as text or as compact JSON. JsonGetValue parses the raw
 * string with the bounded parser and passes the object to JsonGetValueByObject. Library exceptions
 * on either path are rethrown as JsonError, so callers catch a single type.
 */
#include "server_access.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "json_bounded.h"
namespace {

QString numberText(const nlohmann::json& value)
{
    // Only floats are checked. A whole float below 9e15 in magnitude, where doubles still hold
    // every integer exactly, is printed through qint64. A value like 2.5, 1e20 or NaN keeps the
    // library's own dump text.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Integral values read as integers ("300000", never "300000.0") so callers can convert them.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
    }
    // Integers, and floats that fail the check above, come back exactly as the library writes
    // them.
    return QString::fromStdString(value.dump());
}

} // namespace

QString TMyFun::JsonGetValueByObject(const nlohmann::json& object, const QString& valueName, bool asText)
{
    if (!object.is_object())
        throw JsonError("answer is not a JSON object");
    const auto it = object.find(valueName.toStdString());
    if (it == object.end())
        throw JsonError("member \"" + valueName.toStdString() + "\" is missing");
    const nlohmann::json& value = *it;
    try {
        if (asText) {
            if (value.is_string())
                return QString::fromStdString(value.get<std::string>());
            if (value.is_number())
                return numberText(value);
            if (value.is_null())
                return QString();
        }
        // Text mode falls through to here for bools, arrays and objects, and the non-text mode
        // always ends here. Invalid UTF-8 inside strings is replaced, so it does not throw.
        return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
}

QString TMyFun::JsonGetValue(const QString& data, const QString& valueName, bool asText)
{
    nlohmann::json object;
    try {
        object = kelvra::json_bounded::parse(data.toStdString());
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
    return JsonGetValueByObject(object, valueName, asText);
}
