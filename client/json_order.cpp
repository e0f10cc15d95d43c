#include "json_order.h"

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvra::json_order {
namespace {

using nlohmann::json;

// A string as a JSON string literal, escaped the way nlohmann writes it.
std::string jsonString(const std::string& text)
{
    return json(text).dump();
}

// Compact JSON text from a stream of SAX events. Keeps one small record per open container
// instead of recursing, so the nesting depth costs heap, not stack.
class TextWriter
{
public:
    void scalar(std::string_view text)
    {
        separate();
        m_out += text;
    }
    void open(char bracket)
    {
        separate();
        m_out += bracket;
        m_levels.push_back({bracket == '{', false});
    }
    void close(char bracket)
    {
        m_out += bracket;
        m_levels.pop_back();
    }
    void key(const std::string& name)
    {
        Level& level = m_levels.back();
        if (level.hasItems)
            m_out += ',';
        level.hasItems = true;
        m_out += jsonString(name);
        m_out += ':';
    }
    std::string take()
    {
        m_levels.clear();
        return std::move(m_out);
    }

private:
    struct Level
    {
        bool isObject;
        bool hasItems;
    };

    // In an array every value after the first needs a comma; in an object the key has
    // already written it.
    void separate()
    {
        if (m_levels.empty() || m_levels.back().isObject)
            return;
        if (m_levels.back().hasItems)
            m_out += ',';
        m_levels.back().hasItems = true;
    }

    std::string m_out;
    std::vector<Level> m_levels;
};

struct Member
{
    std::string name;
    std::string text; // the value as JSON text
    bool isString = false;
    std::string content; // a string value's content
};

// SAX handler that collects the top-level members of one object, all of them or only those
// of one name. depth counts the open containers: 1 inside the top-level object.
class MemberCollector
{
public:
    explicit MemberCollector(const std::string* only) : m_only(only) {}

    bool null() { return scalar("null"); }
    bool boolean(bool value) { return scalar(value ? "true" : "false"); }
    bool number_integer(json::number_integer_t value) { return scalar(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return scalar(std::to_string(value)); }
    // raw is the number as it stands in the text: "1.50" stays "1.50", "1e3" stays "1e3".
    bool number_float(json::number_float_t, const json::string_t& raw) { return scalar(raw); }
    bool string(json::string_t& value)
    {
        if (m_depth == 1 && m_capturing) {
            m_members.push_back({m_name, jsonString(value), true, value});
            return true;
        }
        return scalar(jsonString(value));
    }
    bool binary(json::binary_t&) { return fail("binary values are not JSON text"); }

    bool start_object(std::size_t) { return open('{'); }
    bool end_object() { return close('}'); }
    bool start_array(std::size_t) { return open('['); }
    bool end_array() { return close(']'); }

    bool key(json::string_t& name)
    {
        if (m_depth == 1) {
            m_name = name;
            m_capturing = !m_only || *m_only == name;
        } else if (m_capturing) {
            m_writer.key(name);
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        return fail(error.what());
    }

    const std::string& error() const { return m_error; }
    std::vector<Member>& members() { return m_members; }

private:
    bool scalar(std::string_view text)
    {
        if (m_depth == 0)
            return fail("the text is not a JSON object");
        if (!m_capturing)
            return true;
        if (m_depth == 1) {
            m_members.push_back({m_name, std::string(text), false, {}});
            return true;
        }
        m_writer.scalar(text);
        return true;
    }

    bool open(char bracket)
    {
        if (m_depth == 0 && bracket != '{')
            return fail("the text is not a JSON object");
        if (m_depth >= 1 && m_capturing)
            m_writer.open(bracket);
        ++m_depth;
        return true;
    }

    bool close(char bracket)
    {
        --m_depth;
        if (m_depth >= 1 && m_capturing) {
            m_writer.close(bracket);
            if (m_depth == 1)
                m_members.push_back({m_name, m_writer.take(), false, {}});
        }
        return true;
    }

    bool fail(const std::string& message)
    {
        if (m_error.empty())
            m_error = message;
        return false;
    }

    const std::string* m_only;
    int m_depth = 0;
    bool m_capturing = false;
    std::string m_name;
    TextWriter m_writer;
    std::vector<Member> m_members;
    std::string m_error;
};

std::vector<Member> collect(const std::string& objectJson, const std::string* only)
{
    MemberCollector collector(only);
    if (!json::sax_parse(objectJson, &collector))
        throw Error(collector.error().empty() ? std::string("the text is not a JSON object") : collector.error());
    return std::move(collector.members());
}

} // namespace

std::string memberText(const std::string& objectJson, const std::string& name)
{
    std::vector<Member> found = collect(objectJson, &name);
    if (found.empty())
        throw MissingMember("member \"" + name + "\" is missing");
    return std::move(found.back().text);
}

Members objectMembers(const std::string& objectJson)
{
    Members members;
    for (Member& m : collect(objectJson, nullptr))
        members.emplace_back(std::move(m.name), m.isString ? std::move(m.content) : std::move(m.text));
    return members;
}

std::string writeObject(const Members& members)
{
    std::string out = "{";
    try {
        for (const auto& [name, value] : members) {
            if (out.size() > 1)
                out += ',';
            out += jsonString(name);
            out += ':';
            out += jsonString(value);
        }
    } catch (const json::exception& e) {
        throw Error(e.what());
    }
    out += '}';
    return out;
}

} // namespace kelvra::json_order
