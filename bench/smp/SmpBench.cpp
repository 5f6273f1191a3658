// An SMP of 200 points (each with its cargo), three vehicles and a driver.
// Both sides start from their data in memory: ours from the filled records,
// writing the InsereSMP request envelope and reading a BuscaSMP reply that
// holds the same SMP into new records; pugixml from plain strings, writing
// the same elements with their prefixes and parsing the same reply, every
// value copied out. Prints the medians and their ratio.
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/smp/bench_smp.
#include "bench/MedianRatio.h"
#include "module/integration/ISMP.h"
#include "platform/net/SoapClient.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times one round of writing a request and reading a reply, once through the SOAP records and once
// through hand-written pugixml calls. Both start from the same list of points, built once as plain
// strings. The reply is made from the request that the SOAP client itself writes, so the two sides
// parse identical bytes. That preparation happens before the timed loops. The hand-written side
// has to repeat the values and element order of the filled records, so a change in one needs the
// same change in the other.
constexpr int kPontos = 200;

// Plain strings, so the pugixml side can write them without converting from Qt types. The records
// take their converted copies before timing starts.
struct Ponto {
    std::string identificador, apelido, endereco, cidade, estado, cep, valor;
};

// The number runs from 1000 to 1199. For i = 7 the name is CLIENTE 1007, the CEP is 79100 followed
// by 007, so 79100007, and the value is 1007.50. The CEP keeps eight digits as long as the number
// has four.
std::vector<Ponto> pontos()
{
    std::vector<Ponto> v;
    for (int i = 0; i < kPontos; ++i) {
        const std::string n = std::to_string(1000 + i);
        v.push_back({n + " - CLIENTE " + n, "CLIENTE " + n, "RUA DAS FLORES " + n + "," + n, "CAMPO GRANDE",
                     "MS", "79100" + n.substr(1), n + ".50"});
    }
    return v;
}

// Presents the operation's two arguments as one record, so the client can write them as the
// children of InsereSMP. It refers to the SMP without owning it, so the SMP must outlive this
// object.
class Argumentos final : public net::SoapRecord {
public:
    explicit Argumentos(ismp::SMPModeloIntegracao& smp)
        : m_smp(smp)
    {
    }
    const char* typeName() const override { return "InsereSMP"; }
    void fields(net::SoapFields& f) override
    {
        // The namespace is set ahead of the field it applies to: token goes out in the service's
        // own, smp in the model's. The order of the calls is the order of the elements.
        f.inNamespace(ismp::NamespaceSMP(ismp::TNamespaceSMP::S));
        f.field("token", net::SoapForm::Optional, m_token);
        f.inNamespace(ismp::NamespaceSMP(ismp::TNamespaceSMP::M));
        f.field("smp", net::SoapForm::Required, m_smp);
    }

private:
    // The pugixml side writes the same number as text, to keep both requests alike.
    net::SoapOptionalInt32 m_token = 987654;
    ismp::SMPModeloIntegracao& m_smp;
};

// Fills one SMP from the points. It appends to the lists without clearing them, so it expects a
// new record; a second call would double vehicles, driver and points.
void preenche(ismp::SMPModeloIntegracao& smp, const std::vector<Ponto>& dados)
{
    smp.CNPJEmbarcador = QStringLiteral("55666777000188");
    smp.CNPJTransportadora = QStringLiteral("11222333000144");
    smp.IdTipoOperacao = 41;
    smp.Observacao = QStringLiteral("CARGA RESFRIADA");
    for (const char* placa : {"ABC1D23", "DEF4G56", "GHI7J89"}) {
        // append() returns the new element under a more general type. The cast is unchecked, so it
        // relies on the list creating exactly this element type; the same holds for the driver,
        // points and cargo below.
        auto& v = static_cast<ismp::VeiculoModeloIntegracao&>(smp.Veiculos.append());
        v.Placa = QString::fromLatin1(placa);
        v.IdTipoClassificacao = 2;
        v.Autonomo = true;
    }
    auto& m = static_cast<ismp::MotoristaModeloIntegracao&>(smp.Motoristas.append());
    m.Nome = QStringLiteral("JOSE MOTORISTA");
    m.IdTipoDocumento = 1;
    int i = 0;
    for (const Ponto& d : dados) {
        auto& p = static_cast<ismp::SMPPontoModeloIntegracao&>(smp.Pontos.append());
        p.Identificador = QString::fromStdString(d.identificador);
        p.Apelido = QString::fromStdString(d.apelido);
        p.Endereco = QString::fromStdString(d.endereco);
        p.Cidade = QString::fromStdString(d.cidade);
        p.Estado = QString::fromStdString(d.estado);
        p.Pais = QStringLiteral("BR");
        p.CEP = QString::fromStdString(d.cep);
        p.TempoPermanencia = 1;
        // The first point gets type 1 and the other 199 get type 2, as in the pugixml writer.
        p.IdTipoPontoSMP = std::uint8_t(i++ == 0 ? 1 : 2);
        auto& c = static_cast<ismp::SMPPontoCargaModeloIntegracao&>(p.Cargas.append());
        c.Projeto = QStringLiteral("DEMAIS PERCURSOS");
        c.TipoCarga = QStringLiteral("DIVERSOS");
        c.ValorCarga = QString::fromStdString(d.valor);
    }
}

struct Bytes final : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The reply of a search holding the request's SMP.
QByteArray resposta(const QByteArray& pedido)
{
    pugi::xml_document d;
    d.load_buffer(pedido.constData(), pedido.size());
    pugi::xml_node envelope = d.first_child();
    // Steps over anything before the root element, such as a declaration. The two lines after the
    // loop take first children, so they expect Body to be the first child of the envelope and the
    // operation the first child of Body.
    while (envelope && envelope.type() != pugi::node_element)
        envelope = envelope.next_sibling();
    pugi::xml_node body = envelope.first_child();
    pugi::xml_node operacao = body.first_child();
    // pugixml compares names with their prefix as plain text, so this depends on the client
    // writing the model namespace as q1. With another prefix the node would be empty and the reply
    // would carry no SMP.
    pugi::xml_node smp = operacao.child("q1:smp");
    pugi::xml_document r;
    pugi::xml_node re = r.append_child("s:Envelope");
    re.append_attribute("xmlns:s") = "http://schemas.xmlsoap.org/soap/envelope/";
    // The copied elements keep their q1 prefix, so the new envelope has to bind it to the same
    // namespace as the request did.
    re.append_attribute("xmlns:q1") = envelope.attribute("xmlns:q1").value();
    pugi::xml_node resultado = re.append_child("s:Body").append_child("BuscaSMPResponse");
    resultado.append_attribute("xmlns") = "http://tempuri.org/";
    pugi::xml_node copia = resultado.append_child("BuscaSMPResult").append_copy(smp);
    // XML names are case-sensitive: the request calls the element smp, while the reply's field is
    // SMP. Only the outer element needs the new name.
    copia.set_name("q1:SMP");
    pugi::xml_node ok = resultado.child("BuscaSMPResult").append_child("TransacaoOk");
    ok.text().set("true");
    Bytes b;
    r.save(b, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(b.out);
}

const std::vector<Ponto>& dados()
{
    static const std::vector<Ponto> d = pontos();
    return d;
}

void BM_Ours(benchmark::State& state)
{
    // The client is used here just to write envelopes and read results in memory; no request is
    // sent to this address.
    const net::SoapClient cliente = net::SoapClient::documentLiteral(
        QUrl(QStringLiteral("http://127.0.0.1:1/")), ismp::NamespaceSMP(ismp::TNamespaceSMP::S), QString());
    ismp::SMPModeloIntegracao smp;
    preenche(smp, dados());
    Argumentos a(smp);
    // Prepared once outside the loop, so building the reply is not measured.
    const QByteArray reply = resposta(cliente.envelope(QStringLiteral("InsereSMP"), a));
    for (auto _ : state) {
        const QByteArray envelope = cliente.envelope(QStringLiteral("InsereSMP"), a);
        // A new record in each iteration gives readResult an empty target, and its creation and
        // destruction count towards the time.
        ismp::RetornoBuscaSMP retorno;
        cliente.readResult(QStringLiteral("BuscaSMP"), reply, retorno);
        benchmark::DoNotOptimize(envelope.size());
        benchmark::DoNotOptimize(retorno.SMP.get());
    }
}

void texto(pugi::xml_node pai, const char* nome, const std::string& valor)
{
    pai.append_child(nome).text().set(valor.c_str());
}

// Goes through the tree depth first and copies each text node, so the values come out in document
// order. Attributes and CDATA sections are left out.
void walk(const pugi::xml_node& n, std::vector<std::string>& valores)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata)
            valores.emplace_back(c.value());
        else if (c.type() == pugi::node_element)
            walk(c, valores);
    }
}

void BM_Pugixml(benchmark::State& state)
{
    const std::string m = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo";
    const net::SoapClient cliente = net::SoapClient::documentLiteral(
        QUrl(QStringLiteral("http://127.0.0.1:1/")), ismp::NamespaceSMP(ismp::TNamespaceSMP::S), QString());
    ismp::SMPModeloIntegracao smp;
    preenche(smp, dados());
    Argumentos a(smp);
    // Uses the same client and records as the other benchmark to obtain the reply, so a difference
    // in time does not come from the input.
    const QByteArray reply = resposta(cliente.envelope(QStringLiteral("InsereSMP"), a));
    for (auto _ : state) {
        pugi::xml_document d;
        pugi::xml_node decl = d.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "utf-8";
        pugi::xml_node e = d.append_child("soap:Envelope");
        e.append_attribute("xmlns:soap") = "http://schemas.xmlsoap.org/soap/envelope/";
        e.append_attribute("xmlns:q1") = m.c_str();
        pugi::xml_node op = e.append_child("soap:Body").append_child("InsereSMP");
        op.append_attribute("xmlns") = "http://tempuri.org/";
        texto(op, "token", "987654");
        pugi::xml_node s = op.append_child("q1:smp");
        // Within each type the elements stand in ordinal name order, with capitals before small
        // letters: CEP comes before Cargas, and IdTipoPontoSMP before Identificador. New elements
        // need to be placed accordingly.
        texto(s, "q1:CNPJEmbarcador", "55666777000188");
        texto(s, "q1:CNPJTransportadora", "11222333000144");
        texto(s, "q1:IdTipoOperacao", "41");
        pugi::xml_node mot = s.append_child("q1:Motoristas").append_child("q1:MotoristaModeloIntegracao");
        texto(mot, "q1:IdTipoDocumento", "1");
        texto(mot, "q1:Nome", "JOSE MOTORISTA");
        texto(s, "q1:Observacao", "CARGA RESFRIADA");
        pugi::xml_node ps = s.append_child("q1:Pontos");
        int i = 0;
        for (const Ponto& p : dados()) {
            pugi::xml_node pn = ps.append_child("q1:SMPPontoModeloIntegracao");
            texto(pn, "q1:Apelido", p.apelido);
            texto(pn, "q1:CEP", p.cep);
            pugi::xml_node c = pn.append_child("q1:Cargas").append_child("q1:SMPPontoCargaModeloIntegracao");
            texto(c, "q1:Projeto", "DEMAIS PERCURSOS");
            texto(c, "q1:TipoCarga", "DIVERSOS");
            texto(c, "q1:ValorCarga", p.valor);
            texto(pn, "q1:Cidade", p.cidade);
            texto(pn, "q1:Endereco", p.endereco);
            texto(pn, "q1:Estado", p.estado);
            texto(pn, "q1:IdTipoPontoSMP", i++ == 0 ? "1" : "2");
            texto(pn, "q1:Identificador", p.identificador);
            texto(pn, "q1:Pais", "BR");
            texto(pn, "q1:TempoPermanencia", "1");
        }
        pugi::xml_node vs = s.append_child("q1:Veiculos");
        for (const char* placa : {"ABC1D23", "DEF4G56", "GHI7J89"}) {
            pugi::xml_node v = vs.append_child("q1:VeiculoModeloIntegracao");
            texto(v, "q1:Autonomo", "true");
            texto(v, "q1:IdTipoClassificacao", "2");
            texto(v, "q1:Placa", placa);
        }
        Bytes out;
        d.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        pugi::xml_document r;
        // The extra flag keeps text made of white space alone, which pugixml drops by default. The
        // reply is saved in raw format, so no indentation turns into values.
        r.load_buffer(reply.constData(), reply.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        std::vector<std::string> valores;
        walk(r, valores);
        benchmark::DoNotOptimize(out.out.size());
        benchmark::DoNotOptimize(valores.size());
    }
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The target is printed for the reader only; the exit status is 0 whatever the ratio.
    std::printf("SMP of %d points, write and read: ours %.1f us, pugixml %.1f us, ratio %.2f (target <= 2)\n",
                kPontos, reporter.us("BM_Ours"), reporter.us("BM_Pugixml"),
                reporter.ratio("BM_Ours", "BM_Pugixml"));
    return 0;
}
