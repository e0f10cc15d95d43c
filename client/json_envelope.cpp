#include "json_envelope.h"

#include <nlohmann/json.hpp>

#include "server_access.h"

JsonEnvelope::JsonEnvelope(const QString& body)
{
    try {
        m_json = std::make_unique<nlohmann::json>(nlohmann::json::parse(body.toStdString()));
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
    if (!m_json->is_object())
        throw JsonError("answer is not a JSON object");
}

JsonEnvelope::~JsonEnvelope() = default;
JsonEnvelope::JsonEnvelope(JsonEnvelope&&) noexcept = default;

QString JsonEnvelope::text(const QString& name) const
{
    return TMyFun::JsonGetValueByObject(*m_json, name, true);
}

bool JsonEnvelope::has(const QString& name) const
{
    return m_json->contains(name.toStdString());
}

const nlohmann::json& JsonEnvelope::member(const QString& name) const
{
    const auto it = m_json->find(name.toStdString());
    if (it == m_json->end())
        throw JsonError("member \"" + name.toStdString() + "\" is missing");
    return *it;
}

const nlohmann::json& JsonEnvelope::json() const
{
    return *m_json;
}
