/*
 * Parses a server answer once and keeps both its text and a depth-bounded tree. Most reads go to
 * the tree, but object and array members are read again from the text, so their member order and
 * repeated names survive. The constructor accepts only a JSON object, and every failure, from
 * either parser, reaches callers as JsonError.
 */
#include "json_envelope.h"

#include <nlohmann/json.hpp>

#include "json_bounded.h"
#include "json_order.h"
#include "server_access.h"

JsonEnvelope::JsonEnvelope(const QString& body) : m_body(body.toStdString())
{
    try {
        // The bounded parser refuses text nested deeper than kMaxDepth, so a pathological answer
        // fails here as JsonError instead of exhausting the stack later, when the tree is copied
        // or serialised.
        m_json = std::make_unique<nlohmann::json>(kelvra::json_bounded::parse(m_body));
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
    const auto it = m_json->find(name.toStdString());
    if (it != m_json->end() && it->is_structured()) {
        // The parsed tree has lost the order; read the member again from the text.
        try {
            return QString::fromStdString(kelvra::json_order::memberText(m_body, name.toStdString()));
        } catch (const kelvra::json_order::Error& e) {
            throw JsonError(e.what());
        }
    }
    // Scalars and absent names go to JsonGetValueByObject, which raises JsonError for a missing
    // member.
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
    // The reference points into m_json and stays valid only while this envelope lives.
    return *it;
}

const nlohmann::json& JsonEnvelope::json() const
{
    return *m_json;
}
