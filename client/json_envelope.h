#pragma once

#include <memory>
#include <string>

#include <QString>

#include <nlohmann/json_fwd.hpp>

// One answer of the application server: a JSON object whose members are read as text.
// The constructor and every read raise JsonError (server_access.h) on a parse failure or an
// absent member.
class JsonEnvelope
{
public:
    explicit JsonEnvelope(const QString& body);
    ~JsonEnvelope();
    JsonEnvelope(JsonEnvelope&&) noexcept;

    // Text of a member: a string's content, a number's decimal text, other JSON serialised.
    // Objects and arrays come as they stand in the answer, member order and repeated names
    // kept (history-dates content is an object keyed by years, two events may share one).
    QString text(const QString& name) const;
    bool has(const QString& name) const;
    // The member as JSON (for arrays and objects: "data" of op 90 and op 91). A parsed
    // object's members are sorted by name and a repeated name keeps only its last value.
    const nlohmann::json& member(const QString& name) const;
    const nlohmann::json& json() const;

private:
    std::string m_body;
    std::unique_ptr<nlohmann::json> m_json;
};
