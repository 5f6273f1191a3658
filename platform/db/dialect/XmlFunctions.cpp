#include "platform/db/dialect/Functions.h"

#include "platform/db/dialect/SqlValues.h"

#include <pugixml.hpp>

#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Oracle's XMLTYPE constructor and EXTRACTVALUE over a stored document text:
//     EXTRACTVALUE(XMLTYPE(x.arquivo_xml), '/cteProc/CTe/infCte/emit/CNPJ',
//                  'xmlns="http://www.portalfiscal.inf.br/cte"')
// XMLTYPE hands the text on unchanged; EXTRACTVALUE parses it (pugixml) and
// returns the text of the first element at the path, NULL when there is none.
// The path is a chain of child steps, each "name" or "prefix:name", with an
// optional last "text()" or "@attribute"; the third argument maps prefixes
// (and the empty prefix) to namespace URIs as Oracle's does, so an unprefixed
// step matches only elements of the default namespace given there. Without a
// map an unprefixed step matches an element of no namespace.
namespace db::dialect {

namespace {

struct NamespaceBinding {
    std::string prefix;
    std::string uri;
};

struct Step {
    std::string uri;
    std::string local;
    bool attribute = false;
};

// The last document parsed on this connection: a row whose columns read
// several values of the same document parses it once.
struct ParseCache {
    std::string text;
    pugi::xml_document document;
    bool valid = false;
};

std::string_view textView(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// 'xmlns="uri" xmlns:p="uri2"'.
std::vector<NamespaceBinding> parseNamespaceMap(std::string_view map)
{
    std::vector<NamespaceBinding> r;
    std::size_t i = 0;
    while ((i = map.find("xmlns", i)) != std::string_view::npos) {
        i += 5;
        std::string prefix;
        if (i < map.size() && map[i] == ':') {
            const std::size_t eq = map.find('=', i);
            if (eq == std::string_view::npos)
                break;
            prefix = std::string(map.substr(i + 1, eq - i - 1));
            i = eq;
        }
        const std::size_t open = map.find_first_of("\"'", i);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = map.find(map[open], open + 1);
        if (close == std::string_view::npos)
            break;
        r.push_back({prefix, std::string(map.substr(open + 1, close - open - 1))});
        i = close + 1;
    }
    return r;
}

bool parsePath(std::string_view path, const std::vector<NamespaceBinding>& map, std::vector<Step>& steps)
{
    if (path.empty() || path.front() != '/')
        return false;
    std::size_t i = 1;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view name = path.substr(i, end - i);
        i = end + 1;
        if (name.empty())
            return false;
        if (name == "text()")
            break;
        Step s;
        if (name.front() == '@') {
            s.attribute = true;
            name.remove_prefix(1);
        }
        std::string_view prefix;
        if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
            prefix = name.substr(0, colon);
            name.remove_prefix(colon + 1);
        }
        s.local = std::string(name);
        // Attributes without a prefix are in no namespace.
        if (!s.attribute || !prefix.empty()) {
            bool bound = prefix.empty();
            for (const NamespaceBinding& b : map)
                if (b.prefix == prefix) {
                    s.uri = b.uri;
                    bound = true;
                }
            if (!bound)
                return false;
        }
        steps.push_back(std::move(s));
    }
    return !steps.empty();
}

std::string_view localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// The namespace URI in scope for a prefix of an element's name.
std::string_view namespaceOf(pugi::xml_node node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    std::string attribute = "xmlns";
    if (colon)
        attribute.append(":").append(name, std::size_t(colon - name));
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    return {};
}

bool matches(pugi::xml_node node, const Step& step)
{
    return node.type() == pugi::node_element && localName(node.name()) == step.local &&
           namespaceOf(node) == step.uri;
}

// The first node down the steps, trying every matching child in turn.
pugi::xml_node find(pugi::xml_node from, const std::vector<Step>& steps, std::size_t at, std::string& value)
{
    const Step& step = steps[at];
    if (step.attribute) {
        for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name == step.local || (!step.uri.empty() && localName(a.name()) == step.local)) {
                value = a.value();
                return from;
            }
        }
        return {};
    }
    for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling()) {
        if (!matches(child, step))
            continue;
        if (at + 1 == steps.size()) {
            value = child.child_value();
            return child;
        }
        if (pugi::xml_node found = find(child, steps, at + 1, value))
            return found;
    }
    return {};
}

void xmltype(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, argv[0]);
}

void extractvalue(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::vector<NamespaceBinding> map = argc > 2 && !isNullish(argv[2])
                                                  ? parseNamespaceMap(textView(argv[2]))
                                                  : std::vector<NamespaceBinding>();
    std::vector<Step> steps;
    if (!parsePath(textView(argv[1]), map, steps)) {
        resultError(ctx, QStringLiteral("ORA-31013: Invalid XPATH expression"));
        return;
    }
    auto* cache = static_cast<ParseCache*>(sqlite3_user_data(ctx));
    const std::string_view text = textView(argv[0]);
    if (!cache->valid || text != cache->text) {
        cache->valid = false;
        cache->text.assign(text);
        const pugi::xml_parse_result parsed = cache->document.load_buffer(
            cache->text.data(), cache->text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed) {
            resultError(ctx, QStringLiteral("ORA-31011: XML parsing failed"));
            return;
        }
        cache->valid = true;
    }
    std::string value;
    if (!find(cache->document, steps, 0, value) || value.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_text(ctx, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

void guardedExtractvalue(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        extractvalue(ctx, argc, argv);
    } catch (const std::exception& e) {
        resultError(ctx, QStringLiteral("ORA-20000: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        resultError(ctx, QStringLiteral("ORA-00600: internal error code"));
    }
}

void destroyCache(void* p)
{
    delete static_cast<ParseCache*>(p);
}

} // namespace

void installXmlFunctions(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, "xmltype", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, xmltype,
                               nullptr, nullptr, nullptr);
    // Both arities share one cache; the three-argument entry owns it.
    auto* cache = new ParseCache;
    sqlite3_create_function_v2(handle, "extractvalue", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, cache,
                               guardedExtractvalue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "extractvalue", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, cache,
                               guardedExtractvalue, nullptr, nullptr, destroyCache);
}

} // namespace db::dialect
