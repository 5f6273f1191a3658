/*
 * Sends a CT-e to the insurer's web service for endorsement and turns the reply into a typed
 * result. AverbaCTe drives the path: it reads the insurer's login and the stored XML from the
 * database, obtains a client for the configured address, sends the document and parses what comes
 * back. The client methods add the login to their own arguments and return the raw reply. Nothing
 * is written to the database here, so keeping the protocol is up to the caller.
 */
#include "module/fiscal_docs/U_AverbacaoCTe.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/xml/Document.h"

#include <QSettings>

#include <array>

namespace {

constexpr char16_t NamespaceServico[] = u"urn:ATMWebSvr";
constexpr char16_t EnderecoSeguradora[] = u"http://webserver.averba.com.br";

// Holds the address set at run time for the whole process; while it is empty,
// EnderecoPadraoAverbacao looks further.
QString& EnderecoDefinido()
{
    static QString endereco;
    return endereco;
}

// The order is part of the contract with averbaATM: a caller's value is matched to a name by
// position alone, so inserting or moving a name shifts the values after it. Position 0 is Serie
// and position 7 is Placa.
constexpr std::array<const char16_t*, 47> CamposATM = {u"Serie",
                                                       u"Numero",
                                                       u"UFOrigem",
                                                       u"UFDestino",
                                                       u"Urbano",
                                                       u"TipoMercadoria",
                                                       u"ValorMercadoria",
                                                       u"Placa",
                                                       u"CodigoLiberacao",
                                                       u"CPFMotorista",
                                                       u"CNPJEmissor",
                                                       u"OCD",
                                                       u"IC",
                                                       u"RI",
                                                       u"TranspProprio",
                                                       u"DataEmissao",
                                                       u"TipoDocto",
                                                       u"TipoTransporte",
                                                       u"TipoMovimento",
                                                       u"TaxaRCFDC",
                                                       u"PercursoComplementar",
                                                       u"PercursoComplementarTransporte",
                                                       u"PercursoComplementarUFOrigem",
                                                       u"PercursoComplementarUFDestino",
                                                       u"RGMotorista",
                                                       u"Ramo",
                                                       u"Filial",
                                                       u"Rastreado",
                                                       u"Escolta",
                                                       u"Observacoes",
                                                       u"ValorContainner",
                                                       u"ValorAcessorios",
                                                       u"MeiosProprios",
                                                       u"DataEmbarque",
                                                       u"ValorFrete",
                                                       u"ValorDespesas",
                                                       u"ValorImpostos",
                                                       u"ValorLucrosEsperados",
                                                       u"ValorAvarias",
                                                       u"CodigoDaMercadoria",
                                                       u"HoraEmbarque",
                                                       u"CEPOrigem",
                                                       u"CEPDestino",
                                                       u"CNPJDDR",
                                                       u"MercadoriaNova",
                                                       u"TipoDeViagem"};

// The three arguments that open the calls below; the methods append their own after them.
QList<net::SoapArgument> Login(const QString& usuario, const QString& senha, const QString& codatm)
{
    return {{QStringLiteral("usuario"), usuario},
            {QStringLiteral("senha"), senha},
            {QStringLiteral("codatm"), codatm}};
}

// NVL lets a null status count as "P"; without it the comparison with 'C' would be neither true
// nor false and the row would drop out. A CT-e may have several matching insurers: the ordering
// makes the one with the lowest ID_CTE_SEGURO come first, and that is the row LeDadosAverbacao
// reads.
constexpr char16_t SQLDadosAverbacao[] =
    u"SELECT C.ARQUIVO_CTE, C.XML_CANCELAMENTO, S.UTILIZA_WEB_SERVICE, S.CODIGO_ATM,\n"
    u"       S.USUARIO_WEB_SERVICE, S.SENHA_WEB_SERVICE\n"
    u"  FROM KORDA_FIS.CTE C, KORDA_FIS.CTE_SEGURO CS, KORDA_FIS.SEGURADORA S\n"
    u" WHERE CS.ID_CTE = C.ID_CTE\n"
    u"   AND S.ID_SEGURADORA = CS.ID_SEGURADORA\n"
    u"   AND C.TIPO_CTE = 0\n"
    u"   AND CS.RESPONSAVEL_SEGURO = 4\n"
    u"   AND NVL(CS.SITUACAO_AVERBACAO, 'P') <> 'C'\n"
    u"   AND C.ID_CTE = :ID_CTE\n"
    u" ORDER BY CS.ID_CTE_SEGURO";

// The fields every group shares.
void LeDocumento(const xml::Node& grupo, TXMLAverbacao& r)
{
    r.NumDoc = grupo.child("NUMDOC").text();
    r.SerieDoc = grupo.child("SERIEDOC").text();
    r.FilialDoc = grupo.child("FILIALDOC").text();
    r.CNPJEmissor = grupo.child("CNPJEMISSOR").text();
}

// Takes the PROTOCOLO node itself, because its place differs: directly in the group for an
// accepted document, inside ERRODETALHE for one endorsed earlier.
void LeProtocolo(const xml::Node& protocolo, TXMLAverbacao& r)
{
    r.DataAverbacao = protocolo.child("DATA").text();
    r.HoraAverbacao = protocolo.child("HORA").text();
    r.ProtocoloAverbacao = protocolo.child("PROTOCOLONUMERO").text();
}

} // namespace

ATMWebSvrPortType::ATMWebSvrPortType(std::shared_ptr<net::SoapClient> transporte)
    : m_transporte(std::move(transporte))
{
}

// Returns the service's reply as text; reading it is the work of LeRetornoAverbacao. The NF-e and
// "20" variants differ just in the operation and argument names.
QString ATMWebSvrPortType::averbaCTe(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QString& xmlCTe)
{
    return m_transporte->call(QStringLiteral("averbaCTe"), Login(usuario, senha, codatm) << net::SoapArgument{
                                                               QStringLiteral("xmlCTe"), xmlCTe});
}

// The operation AverbaCTe uses, for the document and for its cancellation alike.
QString ATMWebSvrPortType::averbaCTe20(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& xmlCTe)
{
    return m_transporte->call(QStringLiteral("averbaCTe20"),
                              Login(usuario, senha, codatm)
                                  << net::SoapArgument{QStringLiteral("xmlCTe"), xmlCTe});
}

QString ATMWebSvrPortType::averbaNFe(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QString& xmlNFe)
{
    return m_transporte->call(QStringLiteral("averbaNFe"), Login(usuario, senha, codatm) << net::SoapArgument{
                                                               QStringLiteral("xmlNFe"), xmlNFe});
}

QString ATMWebSvrPortType::averbaNFe20(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& xmlNFe)
{
    return m_transporte->call(QStringLiteral("averbaNFe20"),
                              Login(usuario, senha, codatm)
                                  << net::SoapArgument{QStringLiteral("xmlNFe"), xmlNFe});
}

QString ATMWebSvrPortType::averbaATM(const QString& usuario, const QString& senha, const QString& codatm,
                                     const QStringList& campos)
{
    QList<net::SoapArgument> argumentos = Login(usuario, senha, codatm);
    // value() gives an empty string past the end of `campos`, so a short list still sends the
    // remaining names with empty values; values beyond the name table are ignored.
    for (std::size_t i = 0; i < CamposATM.size(); ++i)
        argumentos.append({QString::fromUtf16(CamposATM[i]), campos.value(static_cast<qsizetype>(i))});
    return m_transporte->call(QStringLiteral("averbaATM"), argumentos);
}

QString ATMWebSvrPortType::listaErros(const QString& usuario, const QString& senha, const QString& codatm)
{
    return m_transporte->call(QStringLiteral("listaErros"), Login(usuario, senha, codatm));
}

QString ATMWebSvrPortType::AddBackMail(const QString& usuario, const QString& senha, const QString& codatm,
                                       const QString& aplicacao, const QString& assunto,
                                       const QString& remetentes, const QString& destinatarios,
                                       const QString& corpo, const QString& chave, const QString& chaveresp)
{
    return m_transporte->call(QStringLiteral("AddBackMail"),
                              Login(usuario, senha, codatm)
                                  << net::SoapArgument{QStringLiteral("aplicacao"), aplicacao}
                                  << net::SoapArgument{QStringLiteral("assunto"), assunto}
                                  << net::SoapArgument{QStringLiteral("remetentes"), remetentes}
                                  << net::SoapArgument{QStringLiteral("destinatarios"), destinatarios}
                                  << net::SoapArgument{QStringLiteral("corpo"), corpo}
                                  << net::SoapArgument{QStringLiteral("chave"), chave}
                                  << net::SoapArgument{QStringLiteral("chaveresp"), chaveresp});
}

// The first source that is not empty wins: the address set by DefineEnderecoPadraoAverbacao, then
// the environment variable, then the stored setting, with the built-in address as the setting's
// default. Nothing is cached, so a change takes effect at the next client created.
QString EnderecoPadraoAverbacao()
{
    if (!EnderecoDefinido().isEmpty())
        return EnderecoDefinido();
    const QByteArray ambiente = qgetenv("KORDA_AVERBACAO_URL");
    if (!ambiente.isEmpty())
        return QString::fromLocal8Bit(ambiente);
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .value(QStringLiteral("Averbacao/Endereco"), QString::fromUtf16(EnderecoSeguradora))
        .toString();
}

// An empty string removes the override and hands the choice back to the environment and the
// settings.
void DefineEnderecoPadraoAverbacao(const QString& endereco)
{
    EnderecoDefinido() = endereco;
}

// An address given by the caller is used as it stands, with no path added. When a transport is
// given, it alone decides where the calls go, and both the address and `usaWsdl` lose their
// effect.
std::unique_ptr<ATMWebSvrPortType> ObtemServicoAverbacao(bool usaWsdl, const QString& endereco,
                                                         std::shared_ptr<net::SoapClient> transporte)
{
    QString url = endereco;
    if (url.isEmpty()) {
        url = EnderecoPadraoAverbacao();
        // Trailing slashes go before the path is added, so "host//" gives "host/index.soap" and
        // not a path with extra slashes.
        while (url.endsWith(u'/'))
            url.chop(1);
        url += usaWsdl ? QStringLiteral("/index.soap?wsdl/averbaCTeRequest") : QStringLiteral("/index.soap");
    }
    if (!transporte) {
        // The WSDL names the endpoint "/index.soap" of its own host.
        QUrl destino(url);
        // Dropping the query turns "/index.soap?wsdl/averbaCTeRequest" into "/index.soap", so with
        // the default address both modes post to the same endpoint.
        if (usaWsdl)
            destino.setQuery(QString());
        transporte = std::make_shared<net::SoapClient>(destino, QString::fromUtf16(NamespaceServico));
    }
    return std::make_unique<ATMWebSvrPortType>(std::move(transporte));
}

// Reads the first matching insurer of the CT-e, its login and both stored XMLs. The login and XMLs
// are filled in even when the insurer does not use the web service, so callers have to test
// `utilizaWebService` before sending.
TEnvioAverbacao LeDadosAverbacao(double idCte)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QString::fromUtf16(SQLDadosAverbacao));
    q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(idCte);
    q.Open();
    TEnvioAverbacao envio;
    // No matching insurer: the result keeps its initial values, and `retorno` is what tells
    // AverbaCTe this case from an insurer without web service.
    if (q.IsEmpty())
        return envio;
    envio.utilizaWebService = q.FieldByName(QStringLiteral("UTILIZA_WEB_SERVICE")).AsInteger() == 1;
    envio.usuario = q.FieldByName(QStringLiteral("USUARIO_WEB_SERVICE")).AsString();
    envio.senha = q.FieldByName(QStringLiteral("SENHA_WEB_SERVICE")).AsString();
    envio.codAtm = q.FieldByName(QStringLiteral("CODIGO_ATM")).AsString();
    envio.xmlCte = q.FieldByName(QStringLiteral("ARQUIVO_CTE")).AsString();
    envio.xmlCteCancel = q.FieldByName(QStringLiteral("XML_CANCELAMENTO")).AsString();
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

// Decides the kind of reply from the text and then fills the fields from the parsed group. A reply
// with neither tag counts as an error, and one holding both <AVERBADO> and <TESTE> counts as
// endorsed, because that tag is tested first.
TXMLAverbacao LeRetornoAverbacao(const QString& xml)
{
    TXMLAverbacao r;
    const QString maiusculo = xml.toUpper();
    const char* grupo = "ERRO";
    r.tipoRetorno = TTipoRetorno::trErroAverbacao;
    if (maiusculo.contains(u"<AVERBADO>")) {
        r.tipoRetorno = TTipoRetorno::trAverbado;
        grupo = "AVERBADO";
    } else if (maiusculo.contains(u"<TESTE>")) {
        r.tipoRetorno = TTipoRetorno::trTeste;
        grupo = "TESTE";
    }
    // The raw reply is kept before the parsing, so it is there even when no group is found.
    r.XML = xml;

    const xml::Document documento = xml::Document::parse(xml);
    // The group must be a direct child of the root. If it is missing, the caller gets the kind and
    // the raw text, with the document and protocol fields unfilled.
    const xml::Node no = documento.root() ? documento.root().child(grupo) : xml::Node();
    if (!no)
        return r;
    LeDocumento(no, r);
    // Endorsed and test replies carry the protocol directly in the group and end here; what
    // follows reads error details.
    if (r.tipoRetorno != TTipoRetorno::trErroAverbacao) {
        LeProtocolo(no.child("PROTOCOLO"), r);
        return r;
    }
    const xml::Node detalhe = no.child("ERRODETALHE");
    r.CodigoErro = detalhe.child("CODIGO").text();
    r.ValorEnviado = detalhe.child("VALORENVIADO").text();
    r.ValorEsperado = detalhe.child("VALORESPERADO").text();
    r.Limite = detalhe.child("LIMITE").text();
    r.DescCompletaErro = detalhe.child("DESCCOMPLETA").text();
    // Already endorsed: the insurer answers with the earlier protocol.
    if (r.CodigoErro == u"001") {
        LeProtocolo(detalhe.child("PROTOCOLO"), r);
        // The error code and description read above stay filled, so callers must judge success by
        // `tipoRetorno` and not by an empty CodigoErro.
        r.tipoRetorno = TTipoRetorno::trAverbado;
    }
    return r;
}

// `tipo` 0 sends the CT-e and 1 its cancellation XML. The insurer is checked before `tipo`, so a
// CT-e without a usable insurer gets that answer whatever `tipo` holds.
TXMLAverbacao AverbaCTe(uint8_t tipo, double idCte)
{
    const TEnvioAverbacao envio = LeDadosAverbacao(idCte);
    TXMLAverbacao r;
    if (!envio.utilizaWebService) {
        // Two different refusals share this branch: -1 means that no insurer row was found, any
        // other value that the insurer found does not work through the web service.
        r.tipoRetorno =
            envio.retorno == -1 ? TTipoRetorno::trNaoPossuiSeguradora : TTipoRetorno::trNaoUtilizaWebService;
        return r;
    }
    // A `tipo` above 1 returns an unfilled result without contacting the service.
    if (tipo > 1)
        return r;
    const std::unique_ptr<ATMWebSvrPortType> servico = ObtemServicoAverbacao(false);
    // The XML is passed on exactly as stored, without a check for an empty one. An exception
    // raised by the call goes on to the caller, as nothing here catches it.
    return LeRetornoAverbacao(servico->averbaCTe20(envio.usuario, envio.senha, envio.codAtm,
                                                   tipo == 0 ? envio.xmlCte : envio.xmlCteCancel));
}
