#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatDateTime.h"

#include <cstring>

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

bool Nome(const Node& n, const char* nome)
{
    return std::strcmp(n.name(), nome) == 0;
}

void Data(const Node& n, QString& campo)
{
    campo = ConverteDataHoraXml(n.text());
}

// The children of `grupo` (or none) in order, to `f(child)`.
template <class F> void ParaCadaFilho(const Node& grupo, F&& f)
{
    if (!grupo)
        return;
    for (Node c = grupo.firstChild(); c; c = c.nextSibling())
        f(c);
}

// protNFe / protCTe / protMDFe: key, protocol and receipt time of the first child.
void LeProtocolo(const Node& grupo, const char* chave, TRetornoManager& r)
{
    ParaCadaFilho(grupo.firstChild(), [&](const Node& c) {
        if (Nome(c, chave))
            r.chaveAcesso = c.text();
        else if (Nome(c, "nProt"))
            r.protocolo = c.text();
        else if (Nome(c, "dhRecbto"))
            Data(c, r.dataAutorizacao);
    });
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
    ParaCadaFilho(info, [&](const Node& c) {
        if (Nome(c, chave))
            r.chaveAcesso = c.text();
        else if (Nome(c, "nProt"))
            (cancelamento ? r.protocoloCancelamento : r.protocoloEncerramento) = c.text();
        else if (Nome(c, "dhRegEvento"))
            Data(c, cancelamento ? r.dataCancelamento : r.dataEncerramento);
    });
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
            ParaCadaFilho(c, [&](const Node& f) {
                if (Nome(f, "chCTe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "nProt"))
                    r.protocolo = f.text();
                else if (Nome(f, "dhRegEvento"))
                    Data(f, r.dataAutorizacao);
                else if (Nome(f, "cStat"))
                    r.situacao = f.text();
                else if (Nome(f, "xMotivo"))
                    r.descricaoSituacao = f.text();
            });
        } else if (Nome(c, "retEnvEvento")) {
            for (Node e = c.child("retEvento"); e; e = e.nextSibling("retEvento"))
                for (Node info = e.child("infEvento"); info; info = info.nextSibling("infEvento"))
                    ParaCadaFilho(info, [&](const Node& f) {
                        if (Nome(f, "xMotivo"))
                            r.descricaoRetorno = f.text();
                        else if (Nome(f, "cStat"))
                            r.situacao = f.text();
                        else if (Nome(f, "dhRegEvento"))
                            Data(f, r.dataAutorizacao);
                        else if (Nome(f, "nProt"))
                            r.protocolo = f.text();
                    });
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
            ParaCadaFilho(c.firstChild(), [&](const Node& f) {
                if (Nome(f, "chNFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "nProt"))
                    r.protocoloCancelamento = f.text();
                else if (Nome(f, "dhRecbto"))
                    Data(f, r.dataCancelamento);
            });
        else if (Nome(c, "procEventoNFe"))
            LeProcEvento(c, "retEvento", "chNFe", false, r);
        else if (Nome(c, "procEventoCTe"))
            LeProcEvento(c, "retEventoCTe", "chCTe", false, r);
        else if (Nome(c, "procEventoMDFe"))
            LeProcEvento(c, "retEventoMDFe", "chMDFe", true, r);
        else if (Nome(c, "retEnvEvento"))
            for (Node e = c.child("retEvento"); e; e = e.nextSibling("retEvento"))
                ParaCadaFilho(e.firstChild(), [&](const Node& f) {
                    if (Nome(f, "cStat"))
                        r.situacao = f.text();
                    else if (Nome(f, "xMotivo"))
                        r.descricaoSituacao = f.text();
                    else if (Nome(f, "chNFe"))
                        r.chaveAcesso = f.text();
                    else if (Nome(f, "nProt"))
                        r.protocoloCancelamento = f.text();
                    else if (Nome(f, "dhRegEvento"))
                        Data(f, r.dataCancelamento);
                });
    });
}

std::optional<TRetornoRecibo> LeRetornoConsultaRecibo(const QString& texto, int quantidade)
{
    const xml::Document documento = xml::Document::parse(texto);
    if (!documento.hasRoot())
        return std::nullopt;
    TRetornoRecibo recibo;
    recibo.protNFe.resize(std::size_t(std::max(quantidade, 0)));
    // One list for every entry: each gets its own copy (shared until written).
    const QStringList linhas = Linhas(texto);
    std::size_t proximo = 0;
    for (Node c = documento.root().firstChild(); c; c = c.nextSibling()) {
        if (Nome(c, "nRec"))
            recibo.nRec = c.text();
        else if (Nome(c, "cStat"))
            recibo.cStat = c.text();
        else if (Nome(c, "dhRecbto"))
            Data(c, recibo.dhRecbto);
        else if (Nome(c, "xMotivo"))
            recibo.xMotivo = c.text();
        else if (Nome(c, "protNFe") && proximo < recibo.protNFe.size()) {
            TRetornoManager& r = recibo.protNFe[proximo++];
            ParaCadaFilho(c.firstChild(), [&](const Node& f) {
                if (Nome(f, "chNFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "cStat"))
                    r.situacao = f.text();
                else if (Nome(f, "nProt"))
                    r.protocolo = f.text();
                else if (Nome(f, "dhRecbto"))
                    Data(f, r.dataAutorizacao);
                else if (Nome(f, "xMotivo"))
                    r.descricaoSituacao = f.text();
            });
            r.XML = NovaListaXML(linhas);
        }
    }
    return recibo;
}

std::optional<TRetornoManager> LeRetornoEvento(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (Nome(c, "retEnvEvento")) {
            for (Node e = c.child("retEvento"); e; e = e.nextSibling("retEvento"))
                ParaCadaFilho(e.firstChild(), [&](const Node& f) {
                    if (Nome(f, "chNFe"))
                        r.chaveAcesso = f.text();
                    else if (Nome(f, "cStat"))
                        r.codigoRetorno = f.text();
                    else if (Nome(f, "nProt"))
                        r.protocoloCancelamento = f.text();
                    else if (Nome(f, "dhRegEvento"))
                        Data(f, r.dataCancelamento);
                    else if (Nome(f, "xMotivo"))
                        r.descricaoRetorno = f.text();
                    else if (Nome(f, "xEvento"))
                        r.descricaoRetorno += QStringLiteral(". ") + f.text();
                });
        } else if (Nome(c, "infEvento")) {
            ParaCadaFilho(c, [&](const Node& f) {
                if (Nome(f, "chCTe") || Nome(f, "chMDFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "nProt"))
                    r.protocoloCancelamento = f.text();
                else if (Nome(f, "cStat"))
                    r.situacao = f.text();
                else if (Nome(f, "dhRegEvento"))
                    Data(f, r.dataCancelamento);
                else if (Nome(f, "xMotivo"))
                    r.descricaoSituacao = f.text();
            });
        } else if (Nome(c, "retEvento")) {
            ParaCadaFilho(c.firstChild(), [&](const Node& f) {
                if (Nome(f, "chNFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "cStat"))
                    r.situacao = f.text();
                else if (Nome(f, "nProt"))
                    r.protocoloCancelamento = f.text();
                else if (Nome(f, "dhRegEvento"))
                    Data(f, r.dataCancelamento);
                else if (Nome(f, "xMotivo"))
                    r.descricaoSituacao = f.text();
                else if (Nome(f, "xEvento"))
                    r.descricaoRetorno = r.descricaoSituacao + QStringLiteral(". ") + f.text();
            });
        }
    });
}

std::optional<TRetornoManager> LeRetornoInutilizacao(const QString& texto)
{
    return Le(texto, [](const Node&, const Node& c, TRetornoManager& r) {
        if (!Nome(c, "infInut"))
            return;
        ParaCadaFilho(c, [&](const Node& f) {
            if (Nome(f, "cStat"))
                r.codigoRetorno = f.text();
            else if (Nome(f, "dhRecbto"))
                Data(f, r.dataAutorizacao);
            else if (Nome(f, "xMotivo"))
                r.descricaoRetorno = f.text();
            else if (Nome(f, "nProt"))
                r.protocolo = f.text();
        });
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
            ParaCadaFilho(c.firstChild(), [&](const Node& f) {
                if (Nome(f, "cStat"))
                    r.situacao = f.text();
                else if (Nome(f, "xMotivo"))
                    r.descricaoSituacao = f.text();
                else if (Nome(f, "chNFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "nProt"))
                    r.protocolo = f.text();
                else if (Nome(f, "dhRecbto"))
                    Data(f, r.dataAutorizacao);
            });
        else if (Nome(c, "resNFe"))
            ParaCadaFilho(c, [&](const Node& f) {
                if (Nome(f, "cSitNFe"))
                    r.situacao = f.text();
                else if (Nome(f, "chNFe"))
                    r.chaveAcesso = f.text();
                else if (Nome(f, "nProt"))
                    r.protocolo = f.text();
                else if (Nome(f, "dhRecbto"))
                    Data(f, r.dataAutorizacao);
            });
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
