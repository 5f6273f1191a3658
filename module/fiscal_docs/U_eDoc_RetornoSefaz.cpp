#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatDateTime.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using xml::Node;

// The whole reply, one entry per line (a CR before the line feed dropped).
QStringList Linhas(const QString& texto)
{
    QStringList linhas = texto.split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return linhas;
}

std::shared_ptr<QStringList> NovaListaXML(const QStringList& linhas)
{
    return std::make_shared<QStringList>(linhas);
}

// ConverteDataHoraXml of the element's text. A reply's date-times are
// ASCII of 19 characters or more: those are rearranged straight from the
// parsed bytes, without the intermediate strings; anything else takes the
// general conversion.
void Data(const Node& n, QString& campo)
{
    const char* v = n.rawText();
    std::size_t tamanho = 0;
    while (tamanho < 19 && v[tamanho] != '\0' && static_cast<unsigned char>(v[tamanho]) < 0x80)
        ++tamanho;
    if (tamanho < 19) {
        campo = ConverteDataHoraXml(n.text());
        return;
    }
    // dd/mm/yyyy hh:nn:ss from yyyy-mm-ddThh:nn:ss, a "T" read as a blank.
    static constexpr int origem[19] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3, -1, 11, 12, 13, 14, 15, 16, 17, 18};
    static constexpr char separador[19] = {0, 0, '/', 0, 0, '/', 0, 0, 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0};
    char r[19];
    for (int i = 0; i < 19; ++i) {
        const char c = origem[i] < 0 ? separador[i] : v[origem[i]];
        r[i] = c == 'T' ? ' ' : c;
    }
    campo = QString::fromLatin1(r, 19);
}

// Exact name comparison, inline: the receipt reply compares a few hundred
// short names.
inline bool Igual(const char* nome, const char* esperado)
{
    for (; *esperado; ++nome, ++esperado)
        if (*nome != *esperado)
            return false;
    return *nome == '\0';
}

bool Nome(const Node& n, const char* nome)
{
    return Igual(n.name(), nome);
}

// The children of `grupo` (or none) in order, to `f(child)`.
template <class F> void ParaCadaFilho(const Node& grupo, F&& f)
{
    if (!grupo)
        return;
    for (Node c = grupo.firstChild(); c; c = c.nextSibling())
        f(c);
}

// How a reply element's text goes into its field of the record.
enum class TLeitura {
    Texto,        // the text
    Data,         // ConverteDataHoraXml of the text
    AposRetorno,  // appended to the field after ". "
    AposSituacao, // the situation description, ". " and the text
};

// One element of a reply group: its name, the field it fills and how.
struct TCampoRetorno {
    const char* nome;
    QString TRetornoManager::*campo;
    TLeitura leitura = TLeitura::Texto;
};

using TCampos = std::initializer_list<TCampoRetorno>;

// The children of `grupo` (or none) in order, each into the field of the
// first entry of its name; children of other names are skipped.
void LeGrupo(const Node& grupo, TCampos campos, TRetornoManager& r)
{
    ParaCadaFilho(grupo, [&](const Node& f) {
        for (const TCampoRetorno& c : campos) {
            if (!Nome(f, c.nome))
                continue;
            QString& campo = r.*c.campo;
            switch (c.leitura) {
            case TLeitura::Texto:
                campo = f.text();
                break;
            case TLeitura::Data:
                Data(f, campo);
                break;
            case TLeitura::AposRetorno:
                campo += QStringLiteral(". ") + f.text();
                break;
            case TLeitura::AposSituacao:
                campo = r.descricaoSituacao + QStringLiteral(". ") + f.text();
                break;
            }
            return;
        }
    });
}

// Each retEvento's first child of a retEnvEvento group.
void LeRetornosEvento(const Node& grupo, TCampos campos, TRetornoManager& r)
{
    for (Node e = grupo.child("retEvento"); e; e = e.nextSibling("retEvento"))
        LeGrupo(e.firstChild(), campos, r);
}

using M = TRetornoManager;
constexpr TLeitura EmData = TLeitura::Data;

// protNFe / protCTe / protMDFe: key, protocol and receipt time of the first child.
void LeProtocolo(const Node& grupo, const char* chave, TRetornoManager& r)
{
    LeGrupo(grupo.firstChild(),
            {{chave, &M::chaveAcesso}, {"nProt", &M::protocolo}, {"dhRecbto", &M::dataAutorizacao, EmData}},
            r);
}

// An event of procEvento*: cancellation (110111) or the closing of an MDF-e
// (110112) from the first child; any other event is skipped.
void LeEventoProcessado(const Node& retEvento, const char* chave, bool aceitaEncerramento, TRetornoManager& r)
{
    const Node info = retEvento.firstChild();
    const QString tipo = info.textAt("tpEvento");
    const bool cancelamento = tipo == u"110111";
    const bool encerramento = aceitaEncerramento && tipo == u"110112";
    if (!cancelamento && !encerramento)
        return;
    LeGrupo(info,
            {{chave, &M::chaveAcesso},
             {"nProt", cancelamento ? &M::protocoloCancelamento : &M::protocoloEncerramento},
             {"dhRegEvento", cancelamento ? &M::dataCancelamento : &M::dataEncerramento, EmData}},
            r);
}

void LeProcEvento(const Node& grupo, const char* retorno, const char* chave, bool aceitaEncerramento,
                  TRetornoManager& r)
{
    for (Node e = grupo.child(retorno); e; e = e.nextSibling(retorno))
        LeEventoProcessado(e, chave, aceitaEncerramento, r);
}

// Parses the reply and runs `le` over the document element's children.
template <class F> std::optional<TRetornoManager> Le(const QString& texto, F&& le)
{
    const xml::Document documento = xml::Document::parse(texto);
    if (!documento.hasRoot())
        return std::nullopt;
    TRetornoManager r;
    const Node raiz = documento.root();
    for (Node c = raiz.firstChild(); c; c = c.nextSibling())
        le(raiz, c, r);
    r.XML = NovaListaXML(Linhas(texto));
    return r;
}

} // namespace

std::optional<TRetornoManager> LeRetornoStatusServico(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "cStat"))
            r.situacao = c.text();
        else if (Nome(c, "xMotivo"))
            r.descricaoRetorno = c.text();
    });
}

std::optional<TRetornoManager> LeRetornoEnvioLote(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "cStat"))
            r.situacao = c.text();
        else if (Nome(c, "xMotivo"))
            r.descricaoSituacao = c.text();
        else if (Nome(c, "infRec")) {
            if (const Node n = c.child("nRec"))
                r.recibo = n.text();
        } else if (Nome(c, "protCTe"))
            LeProtocolo(c, "chCTe", r);
        else if (Nome(c, "protMDFe"))
            LeProtocolo(c, "chMDFe", r);
    });
}

std::optional<TRetornoManager> LeRetornoEventoCTe(const QString& texto)
{
    return Le(texto, [](const Node& raiz, const Node& c, TRetornoManager& r) {
        if (Nome(c, "infEvento") && raiz.is("retEventoCTe")) {
            LeGrupo(c,
                    {{"chCTe", &M::chaveAcesso},
                     {"nProt", &M::protocolo},
                     {"dhRegEvento", &M::dataAutorizacao, EmData},
                     {"cStat", &M::situacao},
                     {"xMotivo", &M::descricaoSituacao}},
                    r);
        } else if (Nome(c, "retEnvEvento")) {
            for (Node e = c.child("retEvento"); e; e = e.nextSibling("retEvento"))
                for (Node info = e.child("infEvento"); info; info = info.nextSibling("infEvento"))
                    LeGrupo(info,
                            {{"xMotivo", &M::descricaoRetorno},
                             {"cStat", &M::situacao},
                             {"dhRegEvento", &M::dataAutorizacao, EmData},
                             {"nProt", &M::protocolo}},
                            r);
        }
    });
}

std::optional<TRetornoManager> LeRetornoSefaz(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "cStat"))
            r.situacao = c.text();
        else if (Nome(c, "xMotivo"))
            r.descricaoSituacao = c.text();
        else if (Nome(c, "protNFe"))
            LeProtocolo(c, "chNFe", r);
        else if (Nome(c, "protCTe"))
            LeProtocolo(c, "chCTe", r);
        else if (Nome(c, "protMDFe"))
            LeProtocolo(c, "chMDFe", r);
        else if (Nome(c, "retCancNFe"))
            LeGrupo(c.firstChild(),
                    {{"chNFe", &M::chaveAcesso},
                     {"nProt", &M::protocoloCancelamento},
                     {"dhRecbto", &M::dataCancelamento, EmData}},
                    r);
        else if (Nome(c, "procEventoNFe"))
            LeProcEvento(c, "retEvento", "chNFe", false, r);
        else if (Nome(c, "procEventoCTe"))
            LeProcEvento(c, "retEventoCTe", "chCTe", false, r);
        else if (Nome(c, "procEventoMDFe"))
            LeProcEvento(c, "retEventoMDFe", "chMDFe", true, r);
        else if (Nome(c, "retEnvEvento"))
            LeRetornosEvento(c,
                             {{"cStat", &M::situacao},
                              {"xMotivo", &M::descricaoSituacao},
                              {"chNFe", &M::chaveAcesso},
                              {"nProt", &M::protocoloCancelamento},
                              {"dhRegEvento", &M::dataCancelamento, EmData}},
                             r);
    });
}

namespace {

// A text that repeats from one protocol of the batch to the next (status,
// reason, often the receipt time) is converted once: the entries share the
// string.
class TextoRepetido {
public:
    void le(const Node& n, QString& campo)
    {
        const char* bruto = n.rawText();
        if (m_bruto == nullptr || !Igual(bruto, m_bruto)) {
            m_bruto = bruto;
            m_valor = QString::fromUtf8(bruto);
        }
        campo = m_valor;
    }
    void data(const Node& n, QString& campo)
    {
        const char* bruto = n.rawText();
        if (m_bruto == nullptr || !Igual(bruto, m_bruto)) {
            m_bruto = bruto;
            Data(n, m_valor);
        }
        campo = m_valor;
    }

private:
    const char* m_bruto = nullptr; // in the parsed document
    QString m_valor;
};

struct TRepetidosRecibo {
    TextoRepetido situacao;
    TextoRepetido motivo;
    TextoRepetido recebimento;
};

// One field of a protNFe's infProt into its entry.
void LeProtocoloRecibo(const Node& f, TRetornoManager& r, TRepetidosRecibo& repetidos)
{
    // The first letter chooses among the names known, so that a name is
    // compared with two candidates at most.
    const char* nome = f.name();
    switch (nome[0]) {
    case 'c':
        if (Igual(nome, "chNFe"))
            r.chaveAcesso = f.text();
        else if (Igual(nome, "cStat"))
            repetidos.situacao.le(f, r.situacao);
        break;
    case 'n':
        if (Igual(nome, "nProt"))
            r.protocolo = f.text();
        break;
    case 'd':
        if (Igual(nome, "dhRecbto"))
            repetidos.recebimento.data(f, r.dataAutorizacao);
        break;
    case 'x':
        if (Igual(nome, "xMotivo"))
            repetidos.motivo.le(f, r.descricaoSituacao);
        break;
    default:
        break;
    }
}

} // namespace

std::optional<TRetornoRecibo> LeRetornoConsultaRecibo(const QString& texto, int quantidade)
{
    // The record and the reply's lines, which the caller keeps, are made
    // before the parse, whose memory goes when this returns: the blocks that
    // stay lie below those that go, and the heap is not grown and trimmed
    // again for every reply.
    TRetornoRecibo recibo;
    recibo.protNFe.resize(std::size_t(std::max(quantidade, 0)));
    // One list for every entry: each gets its own copy (shared until
    // written), all held in one block that the last entry frees.
    const QStringList linhas = Linhas(texto);
    const auto listas = std::make_shared<std::vector<QStringList>>(recibo.protNFe.size(), linhas);
    TRepetidosRecibo repetidos;
    const xml::Document documento = xml::Document::parse(texto);
    if (!documento.hasRoot())
        return std::nullopt;
    std::size_t proximo = 0;
    for (Node c = documento.root().firstChild(); c; c = c.nextSibling()) {
        const char* nome = c.name();
        switch (nome[0]) {
        case 'n':
            if (Igual(nome, "nRec"))
                recibo.nRec = c.text();
            break;
        case 'c':
            if (Igual(nome, "cStat"))
                recibo.cStat = c.text();
            break;
        case 'd':
            if (Igual(nome, "dhRecbto"))
                Data(c, recibo.dhRecbto);
            break;
        case 'x':
            if (Igual(nome, "xMotivo"))
                recibo.xMotivo = c.text();
            break;
        case 'p':
            if (Igual(nome, "protNFe") && proximo < recibo.protNFe.size()) {
                TRetornoManager& r = recibo.protNFe[proximo++];
                ParaCadaFilho(c.firstChild(), [&](const Node& f) { LeProtocoloRecibo(f, r, repetidos); });
                r.XML = std::shared_ptr<QStringList>(listas, &(*listas)[proximo - 1]);
            }
            break;
        default:
            break;
        }
    }
    return recibo;
}

std::optional<TRetornoManager> LeRetornoEvento(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "retEnvEvento")) {
            LeRetornosEvento(c,
                             {{"chNFe", &M::chaveAcesso},
                              {"cStat", &M::codigoRetorno},
                              {"nProt", &M::protocoloCancelamento},
                              {"dhRegEvento", &M::dataCancelamento, EmData},
                              {"xMotivo", &M::descricaoRetorno},
                              {"xEvento", &M::descricaoRetorno, TLeitura::AposRetorno}},
                             r);
        } else if (Nome(c, "infEvento")) {
            LeGrupo(c,
                    {{"chCTe", &M::chaveAcesso},
                     {"chMDFe", &M::chaveAcesso},
                     {"nProt", &M::protocoloCancelamento},
                     {"cStat", &M::situacao},
                     {"dhRegEvento", &M::dataCancelamento, EmData},
                     {"xMotivo", &M::descricaoSituacao}},
                    r);
        } else if (Nome(c, "retEvento")) {
            LeGrupo(c.firstChild(),
                    {{"chNFe", &M::chaveAcesso},
                     {"cStat", &M::situacao},
                     {"nProt", &M::protocoloCancelamento},
                     {"dhRegEvento", &M::dataCancelamento, EmData},
                     {"xMotivo", &M::descricaoSituacao},
                     {"xEvento", &M::descricaoRetorno, TLeitura::AposSituacao}},
                    r);
        }
    });
}

std::optional<TRetornoManager> LeRetornoInutilizacao(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "infInut"))
            LeGrupo(c,
                    {{"cStat", &M::codigoRetorno},
                     {"dhRecbto", &M::dataAutorizacao, EmData},
                     {"xMotivo", &M::descricaoRetorno},
                     {"nProt", &M::protocolo}},
                    r);
    });
}

std::optional<TRetornoManager> LeRetornoConsultaNFe(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "cStat") || Nome(c, "cSitNFe"))
            r.situacao = c.text();
        else if (Nome(c, "xMotivo"))
            r.descricaoSituacao = c.text();
        else if (Nome(c, "protNFe"))
            LeGrupo(c.firstChild(),
                    {{"cStat", &M::situacao},
                     {"xMotivo", &M::descricaoSituacao},
                     {"chNFe", &M::chaveAcesso},
                     {"nProt", &M::protocolo},
                     {"dhRecbto", &M::dataAutorizacao, EmData}},
                    r);
        else if (Nome(c, "resNFe"))
            LeGrupo(c,
                    {{"cSitNFe", &M::situacao},
                     {"chNFe", &M::chaveAcesso},
                     {"nProt", &M::protocolo},
                     {"dhRecbto", &M::dataAutorizacao, EmData}},
                    r);
    });
}

QString ConverteCStatSituacao(int cStat)
{
    switch (cStat) {
    case 1:
    case 100:
    case 138:
    case 150: // authorised out of time: authorised all the same
        return QStringLiteral("A");
    case 3:
    case 101:
    case 135:
    case 151:
        return QStringLiteral("C");
    case 103:
    case 104:
    case 105:
    case 204:
    case 501:
        return QStringLiteral("P");
    case 110:
        return QStringLiteral("G");
    case 132:
        return QStringLiteral("E");
    case 656:
        return QStringLiteral("X");
    default:
        return QStringLiteral("D");
    }
}

QString ConverteDataHoraXml(const QString& valor)
{
    QString v = valor.left(19);
    v.replace(u'T', u' ');
    return v.mid(8, 2) + u'/' + v.mid(5, 2) + u'/' + v.mid(0, 4) + u' ' + v.mid(11, 8);
}

QString FormataDataHoraXml(const QString& sufixo, rtl::TDateTime dataHora)
{
    return rtl::FormatDateTime(u"yyyy-mm-dd", dataHora) + u'T' + rtl::FormatDateTime(u"hh:nn:ss", dataHora) +
           sufixo;
}

QString ExtraiConteudoTag(const QString& texto, const QString& abertura, const QString& fechamento)
{
    const qsizetype inicio = texto.indexOf(abertura);
    if (inicio < 0)
        return {};
    const qsizetype fim = texto.indexOf(fechamento);
    const qsizetype de = inicio + abertura.size() + 1;
    if (fim < de)
        return {};
    return texto.mid(de, fim - de);
}

QString RetornaFusoHorario(const QString& uf)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("select fuso_horario from korda_mat.estado where uf = :pUF"));
    q.ParamByName(QStringLiteral("pUF")).SetAsString(uf);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("FUSO_HORARIO")).AsString();
}

QString ExtraiDocZipDistribuicao(const QString& texto)
{
    const xml::Document documento = xml::Document::parse(texto);
    if (!documento.hasRoot())
        return {};
    const Node lote = documento.root().child("loteDistDFeInt");
    return lote ? lote.child("docZip").text() : QString();
}

xml::OwnedNode LocalizaNoXml(const QString& nome, const QString& texto, const QString&)
{
    auto documento = std::make_shared<xml::Document>(xml::Document::parse(texto));
    if (!documento->hasRoot())
        return {};
    const Node no = documento->root().child(nome.toUtf8().constData());
    if (!no)
        return {};
    return xml::OwnedNode(std::move(documento), no);
}
