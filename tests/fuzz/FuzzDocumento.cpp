// A supplier's file as the import reads it: decoded in its declared
// encoding, parsed, walked, and put through the checks made before the
// mapping reads it. Refusals are expected; crashes and leaks are not.

#include "EntradaGrande.h"

#include "module/framework/Excecao.h"
#include "module/xml_import/U_DeParaConfereXml.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Every element, read as the readers read one, at any depth: the pending
// siblings wait on the heap, not on the call stack.
void walk(const xml::Node& root)
{
    std::vector<xml::Node> pending{root};
    while (!pending.empty()) {
        const xml::Node node = pending.back();
        pending.pop_back();
        for (xml::Node c = node.firstChild(); c; c = c.nextSibling()) {
            (void)c.text();
            (void)c.attribute("Id");
            pending.push_back(c);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::AceitaEntradasGrandes(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const xml::Document raw = xml::Document::parseBytes(bytes);
        walk(raw.root());
    } catch (const xml::ParseError&) {
    }
    try {
        const QString text = xml::Document::decodeText(bytes);
        const xml::Document d = xml::Document::parse(text);
        if (!d.hasRoot())
            return 0;
        walk(d.root());
        const bool cte = d.root().is("cteProc");
        const xml::Node inf =
            cte ? d.root().child("CTe").child("infCte") : d.root().child("NFe").child("infNFe");
        confere_xml::ConfereDocumento(d.root(), inf, cte);
    } catch (const xml::ParseError&) {
    } catch (const Excecao&) {
    }
    return 0;
}
