#include "module/invoice_editor/WS_MDE.h"

#include "platform/net/NetError.h"

#include <QSettings>
#include <QUrl>

#include <pugixml.hpp>

#include <cstring>
#include <stdexcept>

namespace {

QString& EnderecoDefinido()
{
    static QString endereco;
    return endereco;
}

const char* nomeLocal(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The first element child, of that local name when one is given.
pugi::xml_node filho(const pugi::xml_node& parent, const char* name = nullptr)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && (!name || std::strcmp(nomeLocal(node), name) == 0))
            return node;
    return {};
}

QString texto(const pugi::xml_node& estrutura, const char* campo)
{
    return QString::fromUtf8(filho(estrutura, campo).child_value());
}

int inteiro(const pugi::xml_node& estrutura, const char* campo)
{
    return QString::fromUtf8(filho(estrutura, campo).child_value()).trimmed().toInt();
}

NFeStruct LeNFeStruct(const pugi::xml_node& e)
{
    NFeStruct n;
    n.chave = texto(e, "chave");
    n.situacao = texto(e, "situacao");
    n.serie = texto(e, "serie");
    n.dtautorizacao = texto(e, "dtautorizacao");
    n.dtemissao = texto(e, "dtemissao");
    n.dtcancelamento = texto(e, "dtcancelamento");
    n.docdestinatario = texto(e, "docdestinatario");
    n.nomedestinatario = texto(e, "nomedestinatario");
    n.cnpj = texto(e, "cnpj");
    n.nnf = inteiro(e, "nnf");
    n.codnf = inteiro(e, "codnf");
    n.xmldestinatario = texto(e, "xmldestinatario");
    n.eventos = inteiro(e, "eventos");
    n.email = texto(e, "email");
    return n;
}

// The element an item stands for: itself, or the body's element whose id
// its href ("#id") names.
pugi::xml_node Referido(const pugi::xml_node& corpo, const pugi::xml_node& item)
{
    const char* href = item.attribute("href").value();
    if (href[0] != '#')
        return item;
    for (pugi::xml_node node = corpo.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && std::strcmp(node.attribute("id").value(), href + 1) == 0)
            return node;
    throw net::Error(
        QStringLiteral("Resposta SOAP inválida: referência %1 sem elemento.").arg(QString::fromUtf8(href)));
}

} // namespace

IQPV::IQPV(std::shared_ptr<net::SoapClient> transporte)
    : m_transporte(std::move(transporte))
{
}

NFeStructArray IQPV::ConsultaNotasDestinadas(const QString& grupo, const QString& cnpj,
                                             const QString& datainicial, const QString& datafinal, int limit,
                                             const QString& customwhere)
{
    return LeNFeStructArray(m_transporte->callEnvelope(
        QStringLiteral("ConsultaNotasDestinadas"),
        {{QStringLiteral("grupo"), grupo},
         {QStringLiteral("cnpj"), cnpj},
         {QStringLiteral("datainicial"), datainicial},
         {QStringLiteral("datafinal"), datafinal},
         {QStringLiteral("limit"), QString::number(limit), QStringLiteral("xsd:int")},
         {QStringLiteral("customwhere"), customwhere}}));
}

NFeStructArray LeNFeStructArray(const QByteArray& envelope)
{
    pugi::xml_document documento;
    const pugi::xml_parse_result lido = documento.load_buffer(envelope.constData(), envelope.size());
    if (!lido)
        throw net::Error(
            QStringLiteral("Resposta SOAP inválida: %1").arg(QString::fromUtf8(lido.description())));
    const pugi::xml_node corpo = filho(filho(documento, "Envelope"), "Body");
    if (!corpo)
        throw net::Error(QStringLiteral("Resposta SOAP sem corpo."));
    if (const pugi::xml_node falha = filho(corpo, "Fault"))
        throw net::Error(QString::fromUtf8(filho(falha, "faultstring").child_value()));
    const pugi::xml_node resposta = filho(corpo);
    const pugi::xml_node lista = filho(resposta);
    if (!resposta || !lista)
        throw net::Error(QStringLiteral("Resposta SOAP sem resultado."));
    NFeStructArray notas;
    for (pugi::xml_node item = lista.first_child(); item; item = item.next_sibling())
        if (item.type() == pugi::node_element)
            notas.append(LeNFeStruct(Referido(corpo, item)));
    return notas;
}

QString EnderecoServicoIQPV()
{
    if (!EnderecoDefinido().isEmpty())
        return EnderecoDefinido();
    const QByteArray ambiente = qgetenv("KORDA_XMLDB_URL");
    if (!ambiente.isEmpty())
        return QString::fromLocal8Bit(ambiente);
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .value(QStringLiteral("ArmazenamentoXml/Endereco"))
        .toString();
}

void DefineEnderecoServicoIQPV(const QString& endereco)
{
    EnderecoDefinido() = endereco;
}

std::unique_ptr<IQPV> ObtemServicoIQPV(bool UseWSDL, const QString& Addr,
                                       std::shared_ptr<net::SoapClient> HTTPRIO)
{
    QString url = Addr;
    if (url.isEmpty()) {
        url = EnderecoServicoIQPV();
        while (url.endsWith(u'/'))
            url.chop(1);
        if (url.isEmpty())
            throw std::runtime_error(
                QStringLiteral("Endereço do serviço de armazenamento de XML não configurado!").toStdString());
        url += QString::fromUtf16(UseWSDL ? CaminhoWsdlIQPV : CaminhoSoapIQPV);
    }
    if (!HTTPRIO) {
        QUrl destino(url);
        // The WSDL's port IQPVPort names the SOAP address of its own host.
        if (UseWSDL)
            destino.setPath(QString::fromUtf16(CaminhoSoapIQPV));
        HTTPRIO = std::make_shared<net::SoapClient>(destino, QString::fromUtf16(NamespaceIQPV));
    }
    return std::make_unique<IQPV>(std::move(HTTPRIO));
}
