/*
 * Writes a service object as indented XML text by walking its members. GeraXMLMonitoramento builds
 * the envelope and the operation element, then ObjetoParaXMLMonitoramento adds an element for the
 * object and has it hand its members, through fields(), to a CopiaObjeto. For lists of deliveries,
 * invoices and items that visitor calls ObjetoParaXMLMonitoramento again for each entry, so the
 * two recurse down the trip. Nothing is kept between calls: the nodes all go into one local
 * document, in the order the members are visited.
 */
#include "module/integration/U_ViagemMonitoramento.h"

#include "platform/net/SoapRecord.h"
#include "platform/rtl/FormatFloat.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

void texto(pugi::xml_node no, const QString& valor)
{
    // With an empty value the node gets no text child and stays an empty element.
    if (!valor.isEmpty())
        no.text().set(valor.toUtf8().constData());
}

// Every member of an object as its own element, in declared order, in the
// forms people read: local time, decimals as FloatToStr with ".", booleans
// True/False; a member without value gives an empty element.
class CopiaObjeto final : public net::SoapFields {
public:
    CopiaObjeto(pugi::xml_node elemento, TServico servico, bool resposta)
        : m_elemento(elemento)
        , m_servico(servico)
        , m_resposta(resposta)
    {
    }

    void field(const char* nome, net::SoapForm, net::SoapText& valor) override
    {
        texto(m_elemento.append_child(nome), valor.value());
    }
    void field(const char* nome, net::SoapForm, std::int32_t& valor) override { numero(nome, valor); }
    void field(const char* nome, net::SoapForm, std::int16_t& valor) override { numero(nome, valor); }
    void field(const char* nome, net::SoapForm, std::uint8_t& valor) override { numero(nome, valor); }
    void field(const char* nome, net::SoapForm, bool& valor) override
    {
        m_elemento.append_child(nome).text().set(valor ? "True" : "False");
    }
    void field(const char* nome, net::SoapForm, net::SoapDecimalValue& valor) override
    {
        pugi::xml_node no = m_elemento.append_child(nome);
        // The value passes through a double, so trailing zeros are lost: 12.50 is written as
        // "12.5" and 1250.00 as "1250". The replacement covers locales whose decimal separator is
        // a comma.
        if (valor)
            texto(no, rtl::FloatToStr(valor->toDouble()).replace(u',', u'.'));
    }
    void field(const char* nome, net::SoapForm, net::SoapDateTimeValue& valor) override
    {
        pugi::xml_node no = m_elemento.append_child(nome);
        if (valor)
            texto(no, valor->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    void field(const char* nome, net::SoapForm, net::SoapOptionalInt64& valor) override
    {
        opcional(nome, valor);
    }
    void field(const char* nome, net::SoapForm, net::SoapOptionalInt32& valor) override
    {
        opcional(nome, valor);
    }
    void field(const char* nome, net::SoapForm, net::SoapOptionalInt16& valor) override
    {
        opcional(nome, valor);
    }
    void field(const char* nome, net::SoapForm, net::SoapOptionalUInt8& valor) override
    {
        opcional(nome, valor);
    }
    void field(const char* nome, net::SoapForm f, net::SoapOptionalBool& valor) override
    {
        // The bool overload takes a non-const reference, so it needs a local variable; value_or
        // only fills that variable, and the test below still decides between text and an empty
        // element.
        bool b = valor.value_or(false);
        if (valor)
            field(nome, f, b);
        else
            m_elemento.append_child(nome);
    }
    void field(const char* nome, net::SoapForm, net::SoapOptionalDouble& valor) override
    {
        pugi::xml_node no = m_elemento.append_child(nome);
        if (valor)
            texto(no, rtl::FloatToStr(*valor).replace(u',', u'.'));
    }
    void field(const char* nome, net::SoapForm, net::SoapListBase& lista) override
    {
        pugi::xml_node no = m_elemento.append_child(nome);
        const QByteArray n(nome);
        // Only these three lists are written out entry by entry. A list with another name leaves
        // just its empty element, so a new list in the trip must be added here to appear in the
        // copy.
        if (n != "Entregas" && n != "NotasFiscais" && n != "Itens")
            return;
        for (std::size_t i = 0; i < lista.size(); ++i)
            ObjetoParaXMLMonitoramento(no, lista.at(i), m_servico, m_resposta);
    }
    void field(const char* nome, net::SoapForm, net::SoapChildBase&) override
    {
        // A nested single object is not descended into; only its name shows in the copy.
        m_elemento.append_child(nome);
    }
    void field(const char* nome, net::SoapForm, net::SoapRecord&) override { m_elemento.append_child(nome); }

private:
    template <class T> void numero(const char* nome, T valor)
    {
        // One cast serves the three integer widths, so an 8-bit 7 is written as the number 7.
        m_elemento.append_child(nome).text().set(static_cast<long long>(valor));
    }

    template <class T> void opcional(const char* nome, const std::optional<T>& valor)
    {
        if (valor)
            numero(nome, *valor);
        else
            m_elemento.append_child(nome);
    }

    // A pugixml node is a handle, so this copy still appends to the caller's document.
    pugi::xml_node m_elemento;
    // This and m_resposta are not used for the object's own members; they are passed on when list
    // entries are written.
    TServico m_servico;
    bool m_resposta;
};

} // namespace

void ObjetoParaXMLMonitoramento(pugi::xml_node& APai, net::SoapRecord& AObjeto, TServico AServico,
                                bool AResposta)
{
    // A request element takes the record's own type name; a reply element takes the operation's,
    // such as ImportarViagemResponse.
    const QByteArray nome = AResposta ? (NomeServico(AServico) + QStringLiteral("Response")).toUtf8()
                                      : QByteArray(AObjeto.typeName());
    CopiaObjeto copia(APai.append_child(nome.constData()), AServico, AResposta);
    AObjeto.fields(copia);
}

QString GeraXMLMonitoramento(net::SoapRecord& AObjeto, const QString& ALogin, TServico AServico,
                             bool AResposta, const QString& ANamespace)
{
    pugi::xml_document documento;
    // The declaration must be the first child, and having one stops pugixml from writing its
    // default declaration on save.
    pugi::xml_node declaracao = documento.append_child(pugi::node_declaration);
    declaracao.append_attribute("version") = "1.0";
    declaracao.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = documento.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = "http://schemas.xmlsoap.org/soap/envelope/";
    envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    pugi::xml_node corpo = envelope.append_child("soap:Body");
    const QString operacao = NomeServico(AServico) + (AResposta ? QStringLiteral("Response") : QString());
    pugi::xml_node elemento = corpo.append_child(operacao.toUtf8().constData());
    // As a default namespace it also covers the unprefixed elements below, so they need no
    // attribute of their own.
    elemento.append_attribute("xmlns") = ANamespace.toUtf8().constData();
    // Only a request carries credentials, placed before the object; a reply goes straight to its
    // content.
    if (!AResposta) {
        texto(elemento.append_child("Login"), ALogin);
        // The password is never kept in a copy.
        elemento.append_child("Senha");
    }
    ObjetoParaXMLMonitoramento(elemento, AObjeto, AServico, AResposta);
    std::ostringstream saida;
    // Saved as UTF-8 because fromStdString decodes its input as UTF-8; another encoding here would
    // garble accented text.
    documento.save(saida, "  ", pugi::format_default, pugi::encoding_utf8);
    return QString::fromStdString(saida.str());
}
