#pragma once

#include <memory>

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
    QString text(const QString& name) const;
    bool has(const QString& name) const;
    // The member as JSON (for arrays and objects: "data" of op 90 and op 91).
    const nlohmann::json& member(const QString& name) const;
    const nlohmann::json& json() const;

private:
    std::unique_ptr<nlohmann::json> m_json;
};
