// A batch of 50 complete NF-e of 100 items each, as TX2 text, converted to
// the layout's XML, checked against the authority's schema and signed (one
// enveloped signature per document) by the NF-e component, beside the raw
// engines on the same bytes: one pugixml parse of the unsigned XML, one
// libxml2 parse of it with each NFe checked against the schema, plus, per
// document, OpenSSL's SHA-1 digest of its bytes and an RSA-SHA1 signature of
// a digest-sized reference. Prints the medians and their ratio (target: at
// most 2).
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/edoc_nfe/bench_edoc_nfe.
#include "bench/MedianRatio.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/NfeSchema.h"
#include "platform/edoc/XmlSignature.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>

#include <pugixml.hpp>

#include <cstdio>

namespace {

// Besides sizing the batch, this divides the XML into slices on the raw side, so both sides handle
// the same number of documents.
constexpr int kDocumentos = 50;
// The totals in lote() are literals worked out for 100 items: 100 x 125.00 = 12500.00 for the
// products and 100 x 22.50 = 2250.00 for ICMS. A change here needs new W totals and a new
// VPAG_YA03.
constexpr int kItens = 100;

// The 44-digit access key of document n. The first 25 digits are state 41, year and month 2612,
// the issuer's CNPJ, model 55 and series 001; then comes n in nine digits; the last ten are
// emission type 1, code 00000001 and check digit 0. For n = 7 the number part is 000000007.
QString chave(int n)
{
    return QStringLiteral("4126121234567800019955001") + QString::number(n).rightJustified(9, u'0') +
           QStringLiteral("1000000010");
}

// Writes the batch as NAME=value lines. A document opens with INCLUIR and closes with SALVAR;
// between them its header lines come first, then the items, each inside INCLUIRITEM and
// SALVARITEM, then the payment part.
QString lote()
{
    QStringList l;
    for (int d = 1; d <= kDocumentos; ++d) {
        // Several of these fields are repeated inside the key: CUF_B02, MOD_B06, SERIE_B07,
        // NNF_B08, CNF_B03, TPEMIS_B22, CDV_B23, CNPJ_C02 and the year and month of DHEMI_B09.
        // Changing one means changing chave() too. Since + binds tighter than <<, a prefix and its
        // value form one list entry.
        l << QStringLiteral("INCLUIR") << QStringLiteral("VERSAO_A02=4.00")
          << QStringLiteral("ID_A03=NFe") + chave(d) << QStringLiteral("CUF_B02=41")
          << QStringLiteral("CNF_B03=00000001") << QStringLiteral("NATOP_B04=VENDA")
          << QStringLiteral("MOD_B06=55") << QStringLiteral("SERIE_B07=1")
          << QStringLiteral("NNF_B08=") + QString::number(d)
          << QStringLiteral("DHEMI_B09=2026-12-10T10:00:00") << QStringLiteral("TPNF_B11=1")
          << QStringLiteral("IDDEST_B11A=1") << QStringLiteral("CMUNFG_B12=4106902")
          << QStringLiteral("TPIMP_B21=1") << QStringLiteral("TPEMIS_B22=1") << QStringLiteral("CDV_B23=0")
          << QStringLiteral("TPAMB_B24=2") << QStringLiteral("FINNFE_B25=1")
          << QStringLiteral("INDFINAL_B25A=0") << QStringLiteral("INDPRES_B25B=1")
          << QStringLiteral("PROCEMI_B26=0") << QStringLiteral("VERPROC_B27=KORDA 1.0")
          << QStringLiteral("CNPJ_C02=12345678000199") << QStringLiteral("XNOME_C03=MATRIZ")
          << QStringLiteral("XLGR_C06=RUA A") << QStringLiteral("NRO_C07=10")
          << QStringLiteral("XBAIRRO_C09=CENTRO") << QStringLiteral("CMUN_C10=4106902")
          << QStringLiteral("XMUN_C11=CURITIBA") << QStringLiteral("UF_C12=PR")
          << QStringLiteral("CEP_C13=80000000") << QStringLiteral("IE_C17=1234567890")
          << QStringLiteral("CRT_C21=3") << QStringLiteral("CNPJ_E02=98765432000110")
          << QStringLiteral("XNOME_E04=CLIENTE DESTINO") << QStringLiteral("XLGR_E06=RUA B")
          << QStringLiteral("NRO_E07=20") << QStringLiteral("XBAIRRO_E09=CENTRO")
          << QStringLiteral("CMUN_E10=4106902") << QStringLiteral("XMUN_E11=CURITIBA")
          << QStringLiteral("UF_E12=PR") << QStringLiteral("INDIEDEST_E16A=1")
          << QStringLiteral("IE_E17=9876543210") << QStringLiteral("VBC_W03=12500.00")
          << QStringLiteral("VICMS_W04=2250.00") << QStringLiteral("VICMSDESON_W04A=0")
          << QStringLiteral("VFCP_W04H=0") << QStringLiteral("VBCST_W05=0") << QStringLiteral("VST_W06=0")
          << QStringLiteral("VFCPST_W06A=0") << QStringLiteral("VFCPSTRET_W06B=0")
          << QStringLiteral("VPROD_W07=12500.00") << QStringLiteral("VFRETE_W08=0")
          << QStringLiteral("VSEG_W09=0") << QStringLiteral("VDESC_W10=0") << QStringLiteral("VII_W11=0")
          << QStringLiteral("VIPI_W12=0") << QStringLiteral("VIPIDEVOL_W12A=0")
          << QStringLiteral("VPIS_W13=206.00") << QStringLiteral("VCOFINS_W14=950.00")
          << QStringLiteral("VOUTRO_W15=0") << QStringLiteral("VNF_W16=12500.00")
          << QStringLiteral("MODFRETE_X02=9");
        // The items differ in number and product code alone. Their amounts agree with each other:
        // 10 x 12.50 = 125.00, 18% of that is 22.50, 1.65% is 2.0625, written 2.06, and 7.60% is
        // 9.50. Times 100, they give the header's 2250.00, 206.00 and 950.00.
        for (int i = 1; i <= kItens; ++i)
            l << QStringLiteral("INCLUIRITEM") << QStringLiteral("NITEM_H02=") + QString::number(i)
              << QStringLiteral("CPROD_I02=P") + QString::number(i) << QStringLiteral("CEAN_I03=SEM GTIN")
              << QStringLiteral("XPROD_I04=CORTE BOVINO") << QStringLiteral("NCM_I05=02013000")
              << QStringLiteral("CFOP_I08=5101") << QStringLiteral("UCOM_I09=KG")
              << QStringLiteral("QCOM_I10=10.0000") << QStringLiteral("VUNCOM_I10A=12.5000")
              << QStringLiteral("VPROD_I11=125.00") << QStringLiteral("CEANTRIB_I12=SEM GTIN")
              << QStringLiteral("UTRIB_I13=KG") << QStringLiteral("QTRIB_I14=10.0000")
              << QStringLiteral("VUNTRIB_I14A=12.5000") << QStringLiteral("INDTOT_I17B=1")
              << QStringLiteral("ORIG_N11=0") << QStringLiteral("CST_N12=00") << QStringLiteral("MODBC_N13=3")
              << QStringLiteral("VBC_N15=125.00") << QStringLiteral("PICMS_N16=18.00")
              << QStringLiteral("VICMS_N17=22.50") << QStringLiteral("CST_Q06=01")
              << QStringLiteral("VBC_Q07=125.00") << QStringLiteral("PPIS_Q08=1.65")
              << QStringLiteral("VPIS_Q09=2.06") << QStringLiteral("CST_S06=01")
              << QStringLiteral("VBC_S07=125.00") << QStringLiteral("PCOFINS_S08=7.60")
              << QStringLiteral("VCOFINS_S11=9.50") << QStringLiteral("SALVARITEM");
        // The single payment covers the whole note, so its 12500.00 equals VNF_W16.
        l << QStringLiteral("INCLUIRPARTE=YA") << QStringLiteral("TPAG_YA02=01")
          << QStringLiteral("VPAG_YA03=12500.00") << QStringLiteral("SALVARPARTE=YA")
          << QStringLiteral("SALVAR");
    }
    // Line breaks go between lines, with none after the last SALVAR.
    return l.join(QStringLiteral("\r\n"));
}

// Inputs prepared once and shared by the four benchmarks. pasta removes its folder when destroyed,
// so it has to live as long as anything signs with the certificate path inside it.
struct Fixture {
    QTemporaryDir pasta;
    QString certificado;
    QString tx2;
    QByteArray xml; // the unsigned batch
    // Private key from the same .pfx the component signs with, so both sides do RSA with a key of
    // the same size.
    EVP_PKEY* chave = nullptr;
    xmlSchemaPtr esquema = nullptr; // nfe_v4.00.xsd read by libxml2 from the source tree
};

// Built on the first call, which the benchmarks make before their loops. Writing the certificate,
// building the text and reading the schema therefore stay out of the times.
Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        x.certificado = x.pasta.filePath(QStringLiteral("bench.pfx"));
        // The password set here must be the one given to PKCS12_parse below and to
        // signNfeDocuments in the benchmarks.
        fakes::writeSigningCertificate(x.certificado, QStringLiteral("bench"));
        x.tx2 = lote();
        // Held as UTF-8 because pugixml, libxml2 and OpenSSL take bytes. DHEMI_B09 carries no
        // offset in the text, so the offset is passed separately.
        x.xml = edoc::nfeBatchToXml(x.tx2, QStringLiteral("-03:00")).toUtf8();
        QFile file(x.certificado);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // d2i_PKCS12 moves the pointer it is given past what it read, hence a separate p rather
        // than the buffer's own address. bytes must stay alive until that call returns.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        PKCS12* bundle = d2i_PKCS12(nullptr, &p, long(bytes.size()));
        X509* cert = nullptr;
        // Hands over a key and a certificate that the caller owns. The key stays in the fixture,
        // while the certificate and the bundle are freed at once because the raw side does not use
        // them.
        PKCS12_parse(bundle, "bench", &x.chave, &cert, nullptr);
        X509_free(cert);
        PKCS12_free(bundle);
        // EDOC_SCHEMAS is joined to the path by the compiler, so it must expand to a string
        // literal. The parsed schema does not depend on the parser context, which can be freed
        // right after.
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(EDOC_SCHEMAS "/nfe-4.00/nfe_v4.00.xsd");
        x.esquema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        return x;
    }();
    return f;
}

// The measured chain: text to XML, schema check, signature. Each iteration starts again from the
// TX2 text, and the certificate goes in as a path and a password, whereas the raw side uses a key
// already loaded.
void BM_ConverteEAssina(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const QString xml = edoc::nfeBatchToXml(f.tx2, QStringLiteral("-03:00"));
        // Takes the unsigned XML, so it has to come before signNfeDocuments.
        edoc::checkNfeSchemaBeforeSigning(xml);
        const QString assinado = edoc::signNfeDocuments(xml, f.certificado, QStringLiteral("bench"));
        benchmark::DoNotOptimize(assinado.size());
    }
}

// The two halves apart, to see where the time goes.
void BM_Converte(benchmark::State& state)
{
    Fixture& f = fixture();
    // Uses the default for the second argument, unlike the full chain, which passes the offset
    // explicitly.
    for (auto _ : state)
        benchmark::DoNotOptimize(edoc::nfeBatchToXml(f.tx2).size());
}

void BM_Assina(benchmark::State& state)
{
    Fixture& f = fixture();
    // Converted outside the loop, so the times cover signing and not the decoding of UTF-8.
    const QString xml = QString::fromUtf8(f.xml);
    for (auto _ : state)
        benchmark::DoNotOptimize(edoc::signNfeDocuments(xml, f.certificado, QStringLiteral("bench")).size());
}

// The raw engines work one after another on the fixture's unsigned XML. The two parsers take the
// whole batch at once; digest and signature are done kDocumentos times.
void BM_PugixmlEOpenSsl(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        pugi::xml_document d;
        // load_buffer parses a private copy and leaves f.xml intact, which the later steps and
        // iterations need.
        d.load_buffer(f.xml.constData(), std::size_t(f.xml.size()));
        // libxml2's check of each NFe (the signature each lacks reported last).
        xmlDocPtr documento = xmlReadMemory(f.xml.constData(), int(f.xml.size()), nullptr, nullptr,
                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        // The compiled schema is shared by all iterations, while the validation context, which
        // holds the state of a check, is made anew in each.
        xmlSchemaValidCtxtPtr validacao = xmlSchemaNewValidCtxt(f.esquema);
        // The empty handler swallows the errors that each unsigned NFe is expected to raise, so
        // that reporting them adds nothing to the output or the time.
        xmlSchemaSetValidStructuredErrors(
            validacao, [](void*, xmlErrorPtr) {}, nullptr);
        // Walks the root's direct children and skips nodes that are not elements, such as text
        // between tags. Each NFe is validated as an element of its own, not as part of a whole
        // valid document.
        for (xmlNodePtr nfe = xmlDocGetRootElement(documento)->children; nfe; nfe = nfe->next)
            if (nfe->type == XML_ELEMENT_NODE)
                benchmark::DoNotOptimize(xmlSchemaValidateOneElement(validacao, nfe));
        xmlSchemaFreeValidCtxt(validacao);
        xmlFreeDoc(documento);
        // Equal slices stand in for documents of average size and need not start at an NFe tag.
        // The division drops the remainder, at most 49 bytes: 1,000,030 bytes would give 50 slices
        // of 20,000 and leave 30 unread.
        const std::size_t parte = std::size_t(f.xml.size()) / kDocumentos;
        for (int i = 0; i < kDocumentos; ++i) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int tamanho = 0;
            EVP_Digest(f.xml.constData() + std::size_t(i) * parte, parte, digest, &tamanho, EVP_sha1(),
                       nullptr);
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            unsigned char assinatura[512];
            // Goes in as the buffer's capacity and comes back as the signature's length, so it is
            // set again for each document. 512 bytes hold a signature by an RSA key of up to 4096
            // bits.
            std::size_t n = sizeof assinatura;
            EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, f.chave);
            // The input is the 20-byte digest from above, which EVP_DigestSign hashes again before
            // the RSA step. The cost per document is thus one long SHA-1, one very short one and
            // one private-key operation.
            EVP_DigestSign(ctx, assinatura, &n, digest, tamanho);
            EVP_MD_CTX_free(ctx);
            benchmark::DoNotOptimize(assinatura[0]);
        }
        // Keeps the pugixml parse from being dropped as unused.
        benchmark::DoNotOptimize(d.document_element());
    }
}

// No iteration count is fixed, so the names carry no suffix and main looks them up as plain
// function names.
BENCHMARK(BM_ConverteEAssina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlEOpenSsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Converte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assina)->Unit(benchmark::kMillisecond);

} // namespace

// Runs the benchmarks through the reporter, then asks it for two medians and their ratio by name.
// Renaming either function means changing the strings here as well.
int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "converter, validar e assinar %d NF-e x %d itens: %.2f ms; pugixml + libxml2 + OpenSSL: %.2f ms; "
        "razao %.2f\n",
        kDocumentos, kItens, reporter.ms("BM_ConverteEAssina"), reporter.ms("BM_PugixmlEOpenSsl"),
        reporter.ratio("BM_ConverteEAssina", "BM_PugixmlEOpenSsl"));
}
