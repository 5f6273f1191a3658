/*
 * Turns the manifest tree into XML text and stores it. The SerializaObjetoXML overloads walk the
 * tree from romaneio down to loteDesossa, each appending one element to the parent it is given;
 * GeraXML runs that walk inside a temporary frame, cuts the frame off and escapes what ISO-8859-1
 * lacks. GravaXMLRemessa does this once for the manifest and once more for each order, passing
 * every text to grava, which updates or inserts its row.
 */
#include "module/integration/WSIntegracaoSafeTrace.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <pugixml.hpp>

#include <string>

namespace safetracexml {

// Every member becomes an element of that name: texts and numbers with the
// value as text (an empty text as an empty element), arrays as an element
// holding one element per item, named after the item's class.
void texto(pugi::xml_node pai, const char* nome, const QString& valor)
{
    // The element is added before the test, so an empty value still shows in the XML. pugixml
    // keeps a copy of the text, so the temporary UTF-8 bytes need to last only for the call.
    pugi::xml_node n = pai.append_child(nome);
    if (!valor.isEmpty())
        n.text().set(valor.toUtf8().constData());
}

void numero(pugi::xml_node pai, const char* nome, std::int64_t valor)
{
    texto(pai, nome, QString::number(valor));
}

void SerializaObjetoXML(pugi::xml_node pai, const loteDesossa& o)
{
    pugi::xml_node n = pai.append_child("loteDesossa");
    texto(n, "inter", o.inter);
}

// The order of these calls is the order of the elements in the XML, so a new member goes in at its
// place in the struct.
void SerializaObjetoXML(pugi::xml_node pai, const caixa& o)
{
    pugi::xml_node n = pai.append_child("caixa");
    numero(n, "codigoArquivo", o.codigoArquivo);
    texto(n, "numeroPedido", o.numeroPedido);
    numero(n, "codigoProduto", o.codigoProduto);
    texto(n, "nomeProduto", o.nomeProduto);
    texto(n, "pesoLiquidoProduto", o.pesoLiquidoProduto);
    texto(n, "idCaixa", o.idCaixa);
    texto(n, "dataDesossa", o.dataDesossa);
    // A nested element here, named loteDesossa without the member's underscore; in entrada the
    // element of the same name holds plain text.
    SerializaObjetoXML(n, o.loteDesossa_);
    texto(n, "sifFrigorifico", o.sifFrigorifico);
    texto(n, "numeroNota", o.numeroNota);
    texto(n, "palete", o.palete);
    numero(n, "cnpjDestino", o.cnpjDestino);
}

void SerializaObjetoXML(pugi::xml_node pai, const entrada& o)
{
    pugi::xml_node n = pai.append_child("entrada");
    numero(n, "codigoArquivo", o.codigoArquivo);
    texto(n, "numeroPedido", o.numeroPedido);
    texto(n, "dataAbate", o.dataAbate);
    texto(n, "loteAbate", o.loteAbate);
    texto(n, "sequencialAbateLote", o.sequencialAbateLote);
    texto(n, "sexo", o.sexo);
    texto(n, "idBanda", o.idBanda);
    numero(n, "qtdeDentes", o.qtdeDentes);
    texto(n, "acabamento", o.acabamento);
    texto(n, "pesoCarcacaQuente", o.pesoCarcacaQuente);
    texto(n, "dataDesossa", o.dataDesossa);
    texto(n, "loteDesossa", o.loteDesossa);
    texto(n, "nomeQuarto", o.nomeQuarto);
    texto(n, "sifFrigorifico", o.sifFrigorifico);
    texto(n, "razaosocialFrigorifico", o.razaosocialFrigorifico);
    numero(n, "cnpjFrigorifico", o.cnpjFrigorifico);
    texto(n, "ufFrigorifico", o.ufFrigorifico);
    texto(n, "municipioFrigorifico", o.municipioFrigorifico);
    texto(n, "nomePropriedade", o.nomePropriedade);
    texto(n, "razaoSocialPropriedade", o.razaoSocialPropriedade);
    numero(n, "cnpjPropriedade", o.cnpjPropriedade);
    texto(n, "ufPropriedade", o.ufPropriedade);
    texto(n, "nirfPropriedade", o.nirfPropriedade);
    texto(n, "municipioPropriedade", o.municipioPropriedade);
    texto(n, "latitudePropriedade", o.latitudePropriedade);
    texto(n, "longitudePropriedade", o.longitudePropriedade);
    texto(n, "CAR", o.CAR);
    texto(n, "codPropriedade", o.codPropriedade);
    texto(n, "nfPropriedade", o.nfPropriedade);
    texto(n, "GTA", o.GTA);
    texto(n, "sifDesossa", o.sifDesossa);
}

void SerializaObjetoXML(pugi::xml_node pai, const pedido& o)
{
    pugi::xml_node n = pai.append_child("pedido");
    texto(n, "tipoProteina", o.tipoProteina);
    texto(n, "numeroPedido", o.numeroPedido);
    texto(n, "emailRetorno", o.emailRetorno);
    texto(n, "sifFrigorifico", o.sifFrigorifico);
    texto(n, "siglaWebService", o.siglaWebService);
    // Added ahead of the loop, so an order without quarters still carries an empty entradas
    // element; caixas below works the same way.
    pugi::xml_node entradas = n.append_child("entradas");
    for (const entrada& e : o.entradas)
        SerializaObjetoXML(entradas, e);
    pugi::xml_node caixas = n.append_child("caixas");
    for (const caixa& c : o.caixas)
        SerializaObjetoXML(caixas, c);
}

void SerializaObjetoXML(pugi::xml_node pai, const romaneio& o)
{
    pugi::xml_node n = pai.append_child("romaneio");
    pugi::xml_node pedidos = n.append_child("pedidos");
    for (const pedido& p : o.pedidos)
        SerializaObjetoXML(pedidos, p);
}

// Receives the output of doc.save, which may come in several pieces, so write appends. A piece is
// measured by its length, not by a terminating zero.
struct Escritor : pugi::xml_writer {
    std::string saida;
    void write(const void* dados, size_t tamanho) override
    {
        saida.append(static_cast<const char*>(dados), tamanho);
    }
};

template <typename T> QString GeraXML(const T& objeto)
{
    pugi::xml_document doc;
    pugi::xml_node corpo = doc.append_child("Envelope").append_child("Body");
    SerializaObjetoXML(corpo, objeto);
    Escritor escritor;
    // format_raw writes no indents or line breaks, which the marker search below depends on. The
    // declaration is left out because the one put in front at the end names ISO-8859-1 instead.
    doc.save(escritor, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    QString texto = QString::fromUtf8(escritor.saida.data(), qsizetype(escritor.saida.size()));
    // The longer markers must come first. For a manifest they remove romaneio together with the
    // frame, and the short ones then find nothing; the other way round, romaneio would stay. For a
    // single order the long ones find nothing and the short ones leave the text from pedido on.
    // Values cannot match a marker, since pugixml escapes the opening angle bracket in them.
    for (const char* envelope : {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>",
                                 "<Envelope><Body>", "</Body></Envelope>"}) {
        const QString marca = QString::fromLatin1(envelope);
        const qsizetype pos = texto.indexOf(marca);
        if (pos >= 0)
            texto.remove(pos, marca.size());
    }
    // The text is sent in ISO-8859-1: what that cannot carry goes as a reference.
    QString latin;
    latin.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Up to 0xFF Unicode and ISO-8859-1 share their numbers, so ç (0xE7) stays as it is.
        if (c.unicode() <= 0xFF) {
            latin += c;
            continue;
        }
        // € (U+20AC) becomes &#8364;. A character above U+FFFF takes two QChars, joined here: D83D
        // DE00 gives 128512, and ++i skips the second half. Element names are ASCII, so references
        // arise in values only.
        char32_t codigo = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            codigo = QChar::surrogateToUcs4(c, texto.at(++i));
        latin += QStringLiteral("&#%1;").arg(uint(codigo));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") + latin;
}

// Updates the row keyed chave of tabela (its text, date and user; the state
// stays), or inserts it.
void grava(const QString& tabela, const QString& chave, const QString& sequencia, const QString& colunaId,
           double valorChave, const QString& xml)
{
    db::Query existe(&Banco());
    // Table and column names cannot be bound, so they are put into the text and must come from the
    // code's own literals; the key and the XML are bound.
    existe.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :chave").arg(tabela, chave));
    existe.ParamByName(QStringLiteral("chave")).SetAsFloat(valorChave);
    existe.Open();
    db::Params p;
    // One parameter set serves both statements, so both must use :chave and :xml.
    p.CreateParam(QStringLiteral("chave")).SetAsFloat(valorChave);
    p.CreateParam(QStringLiteral("xml")).SetAsMemo(xml);
    if (existe.Fields(0).AsInteger() > 0) {
        Banco().Execute(
            QStringLiteral("UPDATE %1 SET XML_REMESSA = :xml, DATA_GERACAO = SYSDATE, USUARIO_GERACAO = USER"
                           " WHERE %2 = :chave")
                .arg(tabela, chave),
            p);
        return;
    }
    // The markers do not follow grava's parameter order: %2 is the id column, %3 the key column
    // and %4 the sequence. SITUACAO and ENVIADO_MANUAL get their starting values here and are not
    // touched by the update.
    Banco().Execute(
        QStringLiteral("INSERT INTO %1 (%2, %3, XML_REMESSA, DATA_GERACAO, USUARIO_GERACAO, SITUACAO,"
                       " ENVIADO_MANUAL) VALUES (%4.NEXTVAL, :chave, :xml, SYSDATE, USER, 'E', 0)")
            .arg(tabela, colunaId, chave, sequencia),
        p);
}

} // namespace safetracexml

QString GeraXMLSafeTrace(const romaneio& Objeto)
{
    return safetracexml::GeraXML(Objeto);
}

QString GeraXMLSafeTrace(const pedido& Objeto)
{
    return safetracexml::GeraXML(Objeto);
}

void GravaXMLRemessa(const romaneio& Arvore, double SequencialRomaneio)
{
    // Serialized ahead of the first write, so a failure at this point leaves both tables as they
    // were.
    QString xml;
    try {
        xml = GeraXMLSafeTrace(Arvore);
    } catch (const std::exception& e) {
        throw Excecao(
            QStringLiteral("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") +
            MensagemDe(e));
    }
    // Builds the exception and leaves the throwing to the handlers. The cast yields null for
    // anything but a database error, and MensagemDe then supplies the message.
    const auto falha = [](const std::exception& e) {
        const auto* db = dynamic_cast<const db::DbError*>(&e);
        return Excecao(QStringLiteral("Erro na gravação do XML de Integração Safe Trace ") +
                       (db ? db->text() : MensagemDe(e)));
    };
    try {
        safetracexml::grava(QStringLiteral("KORDA_VEN.SAFETRACE"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                            QStringLiteral("KORDA_VEN.SQ_SAFETRACE"), QStringLiteral("ID_SAFETRACE"),
                            SequencialRomaneio, xml);
    } catch (const std::exception& e) {
        throw falha(e);
    }
    // Orders are serialized between the writes: an error at the third order comes after the
    // manifest row and two order rows were written, and undoing those is up to the caller's
    // transaction.
    for (const pedido& p : Arvore.pedidos) {
        QString xmlPedido;
        try {
            xmlPedido = GeraXMLSafeTrace(p);
        } catch (const std::exception& e) {
            throw Excecao(
                QStringLiteral(
                    "Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") +
                MensagemDe(e));
        }
        try {
            // numeroPedido was read from SEQUENCIAL_PEDIDO, so the text converts back to the
            // number that keys this table.
            safetracexml::grava(QStringLiteral("KORDA_VEN.SAFETRACE_PEDIDO"),
                                QStringLiteral("SEQUENCIAL_PEDIDO"),
                                QStringLiteral("KORDA_VEN.SQ_SAFETRACE_PEDIDO"),
                                QStringLiteral("ID_SAFETRACE_PEDIDO"), p.numeroPedido.toDouble(), xmlPedido);
        } catch (const std::exception& e) {
            throw falha(e);
        }
    }
}
