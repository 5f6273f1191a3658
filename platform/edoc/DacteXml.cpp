// The DACTE's rows read from the CT-e's XML by the schema's paths.
#include "platform/edoc/DacteLayout.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/report/RowSource.h"
#include "platform/report/ValueFormat.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace dacte_xml {

using auxiliary::cep;
using auxiliary::joined;
using auxiliary::number;
using auxiliary::partyDocument;
using auxiliary::text;

// A party of the CT-e with its address group.
struct Parte {
    // A pugi node is a handle into the parsed document. It tests false when the element is absent,
    // children asked of it are then absent too, and it is good only while the document in
    // readDacte lives.
    pugi::xml_node no;
    const char* endereco;
};

QString logradouro(const pugi::xml_node& e)
{
    return joined({joined({text(e, "xLgr"), text(e, "nro"), text(e, "xCpl")}, QStringLiteral(", ")),
                   text(e, "xBairro")},
                  QStringLiteral(" - "));
}

// Name, address, city, postal code, tax number, registration, state,
// country and phone under the layout's names for the party.
void preenche(auxiliary::Row& linha, const Parte& p, const QString& prefixo, const QString& campoDocumento,
              const QString& campoInscricao, const char* campoEndereco)
{
    // For a party the CT-e does not have, this handle is empty as well. The fields are set all the
    // same, so the row keeps the columns the layout binds to.
    const pugi::xml_node e = p.no.child(p.endereco);
    // REMETENTE_ and CIDADE give REMETENTE_CIDADE. The document and registration names arrive
    // whole, since some break this pattern, such as REM_CNPJ_CPF and DESTINATARIO_INSCRI_ESTADUAL.
    const auto campo = [&](const char* nome) -> QString { return prefixo + QString::fromLatin1(nome); };
    linha.set(campo("RAZAO_SOCIAL"), rtl::Variant(text(p.no, "xNome")));
    linha.set(campo(campoEndereco), rtl::Variant(logradouro(e)));
    linha.set(campo("CIDADE"), rtl::Variant(text(e, "xMun")));
    linha.set(campo("CEP"), rtl::Variant(cep(text(e, "CEP"))));
    linha.set(campoDocumento, rtl::Variant(p.no ? partyDocument(p.no) : QString()));
    linha.set(campoInscricao, rtl::Variant(text(p.no, "IE")));
    linha.set(campo("UF"), rtl::Variant(text(e, "UF")));
    // The country may be left out of the XML. The default is filled in only when the party itself
    // exists, or an absent party would print a country in an otherwise blank box.
    const QString pais = text(e, "xPais");
    // The schema's default country.
    linha.set(campo("PAIS"), rtl::Variant(pais.isEmpty() && p.no ? QStringLiteral("BRASIL") : pais));
    linha.set(campo("FONE"), rtl::Variant(text(p.no, "fone")));
}

QString descricaoCst(const pugi::xml_node& icms)
{
    const QString nome = QString::fromUtf8(icms.name());
    // The group's name is tested before its CST, because ICMSOutraUF carries a CST of 90 too and
    // would otherwise get the general text of the table.
    if (nome == u"ICMSOutraUF")
        return QStringLiteral("(90) ICMS devido à UF de origem da prestação");
    if (nome == u"ICMSSN")
        return QStringLiteral("Simples Nacional");
    const QString cst = text(icms, "CST");
    const struct {
        const char16_t* cst;
        const char16_t* descricao;
    } cts[] = {{u"00", u"Tributação normal do ICMS"},
               {u"20", u"Tributação com BC reduzida do ICMS"},
               {u"40", u"ICMS isenção"},
               {u"41", u"ICMS não tributada"},
               {u"51", u"ICMS diferido"},
               {u"60", u"ICMS cobrado anteriormente por substituição tributária"},
               {u"90", u"ICMS outros"}};
    // A CST of 00 gives "(00) Tributação normal do ICMS". A code missing from the table prints as
    // the bare code in brackets, and no CST at all gives an empty text.
    for (const auto& c : cts)
        if (cst == QStringView(c.cst))
            return u'(' + cst + QStringLiteral(") ") + QString::fromUtf16(c.descricao);
    return cst.isEmpty() ? QString() : u'(' + cst + u')';
}

// Turns a schema code into the name at that position, counting from zero. An empty, non-numeric or
// out-of-range code gives an empty text.
QString indice(const QStringList& nomes, const QString& codigo)
{
    bool ok = false;
    const int i = codigo.toInt(&ok);
    return ok && i >= 0 && i < nomes.size() ? nomes[i] : QString();
}

void impostos(auxiliary::Row& l, const pugi::xml_node& infCte)
{
    // The ICMS element wraps a group whose name depends on the tax situation, such as ICMS00 or
    // ICMS60, so the group is found by the beginning of its name.
    const pugi::xml_node icms = auxiliary::childStartingWith(auxiliary::at(infCte, "imp/ICMS"), "ICMS");
    l.set("DESCRICAO_CST_ICMS", descricaoCst(icms));
    // ICMSOutraUF holds the same four values under tags ending in OutraUF, so this flag picks
    // vBCOutraUF rather than vBC, and so on.
    const bool outra = QByteArrayView(icms.name()) == "ICMSOutraUF";
    l.set("ICMS_BASE_CALCULO", number(text(icms, outra ? "vBCOutraUF" : "vBC")));
    l.set("ICMS_ALIQUOTA", number(text(icms, outra ? "pICMSOutraUF" : "pICMS")));
    l.set("ICMS_VALOR", number(text(icms, outra ? "vICMSOutraUF" : "vICMS")));
    l.set("ICMS_ALIQUOTA_REDUCAO", number(text(icms, outra ? "pRedBCOutraUF" : "pRedBC")));
    const rtl::Variant st = number(text(icms, "vICMSSTRet"));
    l.set("VALOR_ICMS_ST", st.isNull() ? rtl::Variant(0.0) : st);
}

// The word compl is an operator in C++, hence the trailing underscore. The free text comes first,
// then the issuer's notes, then those of the tax office.
QString observacoes(const pugi::xml_node& compl_)
{
    QStringList partes{text(compl_, "xObs")};
    for (const pugi::xml_node& o : compl_.children("ObsCont"))
        partes << text(o, "xCampo") + QStringLiteral(": ") + text(o, "xTexto");
    for (const pugi::xml_node& o : compl_.children("ObsFisco"))
        partes << text(o, "xCampo") + QStringLiteral(": ") + text(o, "xTexto");
    return joined(partes, QStringLiteral(" "));
}

} // namespace dacte_xml

DacteSources DacteRows::sources() const
{
    // Members are matched by position and the four pointers share one type, so swapping two would
    // compile and feed the wrong lists. The pointers are borrowed: they hold while this DacteRows,
    // or one it is moved into, keeps its sources.
    return {cte.get(), documents.get(), components.get(), vehicles.get()};
}

DacteRows readDacte(const QString& xml)
{
    using namespace dacte_xml;
    const pugi::xml_document doc = parseDocument(xml, QStringLiteral("XML do CT-e"));
    // Searching by local name at any depth finds the group in a cteProc as well as in a bare CTe,
    // with or without a namespace prefix.
    const pugi::xml_node infCte = doc.select_node("//*[local-name()='infCte']").node();
    if (!infCte)
        throw Error(QStringLiteral("O XML não contém documento CT-e para impressão."));
    const pugi::xml_node ide = infCte.child("ide");
    const pugi::xml_node emit = infCte.child("emit");
    const pugi::xml_node enderEmit = emit.child("enderEmit");
    // A bare CTe has no protCTe. The node is then empty and PROTOCOLO stays blank.
    const pugi::xml_node prot =
        doc.select_node("//*[local-name()='protCTe']/*[local-name()='infProt']").node();
    const pugi::xml_node norm = infCte.child("infCTeNorm");

    DacteRows rows;
    // The Id is the letters CTe followed by the 44 digits of the key, so the first three
    // characters are dropped. A missing Id gives an empty key.
    rows.key = QString::fromUtf8(infCte.attribute("Id").value()).mid(3);
    auxiliary::Row l;
    l.set("NOME_EMPRESA", text(emit, "xNome"));
    l.set("LOGRADOURO_EMPRESA",
          joined({text(enderEmit, "xLgr"), text(enderEmit, "nro"), text(enderEmit, "xBairro"),
                  joined({text(enderEmit, "xMun"), text(enderEmit, "UF")}, QStringLiteral("-"))},
                 QStringLiteral(", ")));
    l.set("FONE_EMPRESA", text(enderEmit, "fone"));
    l.set("CEP_EMPRESA", cep(text(enderEmit, "CEP")));
    l.set("EMITENTE_DOCUMENTOS",
          joined({QStringLiteral("CNPJ: ") + partyDocument(emit), QStringLiteral("IE: ") + text(emit, "IE")},
                 QStringLiteral("   ")));
    l.set("MODELO_DOCUMENTO_FISCAL", text(ide, "mod"));
    l.set("SERIE", text(ide, "serie"));
    l.set("NUMERO_DOCUMENTO", text(ide, "nCT"));
    l.set("DATA_EMISSAO", auxiliary::dateTime(text(ide, "dhEmi")));
    l.set("CHAVE_ACESSO", auxiliary::groupedKey(rows.key));
    // Bars are given only for a key that passes the check; one that fails still goes into
    // CHAVE_ACESSO as text.
    l.set("CHAVE_BARRAS", validAccessKey(rows.key) ? rows.key : QString());
    // The lists follow the schema's numbering from 0, so a tpCTe of 3 reads Substitutivo. Their
    // order must not be changed.
    l.set("DESCRICAO_TIPO_CTE",
          indice({QStringLiteral("CT-e Normal"), QStringLiteral("Complemento de Valores"),
                  QStringLiteral("Anulação de Valores"), QStringLiteral("Substitutivo")},
                 text(ide, "tpCTe")));
    l.set("DESCRICAO_TIPO_SERVICO",
          indice({QStringLiteral("Normal"), QStringLiteral("Subcontratação"), QStringLiteral("Redespacho"),
                  QStringLiteral("Redespacho Intermediário"), QStringLiteral("Vinculado ao Multimodal")},
                 text(ide, "tpServ")));
    // These layouts no longer state a form of payment. The column is kept because cabecalho binds
    // a field to it.
    l.set("DESCRICAO_PAGAMENTO", QString());
    l.set("CFOP_NATUREZA", joined({text(ide, "CFOP"), text(ide, "natOp")}, QStringLiteral(" - ")));
    l.set("ORIGEM_PRESTACAO", joined({text(ide, "xMunIni"), text(ide, "UFIni")}, QStringLiteral(" - ")));
    l.set("DESTINO_PRESTACAO", joined({text(ide, "xMunFim"), text(ide, "UFFim")}, QStringLiteral(" - ")));

    const Parte rem{infCte.child("rem"), "enderReme"}, dest{infCte.child("dest"), "enderDest"},
        exped{infCte.child("exped"), "enderExped"}, receb{infCte.child("receb"), "enderReceb"};
    preenche(l, rem, QStringLiteral("REMETENTE_"), QStringLiteral("REM_CNPJ_CPF"),
             QStringLiteral("REMETENTE_INSCRICAO_ESTADUAL"), "LOGRADOURO");
    preenche(l, dest, QStringLiteral("DESTINATARIO_"), QStringLiteral("DEST_CNPJ_CPF"),
             QStringLiteral("DESTINATARIO_INSCRI_ESTADUAL"), "LOGRADOURO");
    preenche(l, exped, QStringLiteral("EXPEDIDOR_"), QStringLiteral("EXPEDIDOR_CNPJ"),
             QStringLiteral("EXPEDIDOR_INSCRICAO_ESTADUAL"), "ENDERECO");
    preenche(l, receb, QStringLiteral("RECEBEDOR_"), QStringLiteral("RECEBEDOR_CNPJ"),
             QStringLiteral("RECEBEDOR_INSCRICAO_ESTADUAL"), "ENDERECO");

    // The taker: one of the parties by its code, or a party of its own.
    const pugi::xml_node toma4 = ide.child("toma4");
    // The presence of toma4 alone settles the code as 4; the toma3 tag is read only without it.
    const QString codigo = toma4 ? QStringLiteral("4") : text(ide, "toma3/toma");
    // This choice and the names listed below must stay in step: 3 picks dest here and Destinatário
    // there. With any code outside 0 to 3 the node is toma4, which is empty when the CT-e has
    // none.
    const Parte tomador = codigo == u"0"   ? rem
                          : codigo == u"1" ? exped
                          : codigo == u"2" ? receb
                          : codigo == u"3" ? dest
                                           : Parte{toma4, "enderToma"};
    l.set("DESCRICAO_TOMADOR",
          indice({QStringLiteral("Remetente"), QStringLiteral("Expedidor"), QStringLiteral("Recebedor"),
                  QStringLiteral("Destinatário"), QStringLiteral("Outros")},
                 codigo));
    {
        const pugi::xml_node e = tomador.no.child(tomador.endereco);
        l.set("TOMADOR_NOME", text(tomador.no, "xNome"));
        l.set("TOMADOR_CIDADE", text(e, "xMun"));
        l.set("TOMADOR_CEP", cep(text(e, "CEP")));
        l.set("TOMADOR_LOGRADOURO", logradouro(e));
        l.set("TOMADOR_UF", text(e, "UF"));
        l.set("TOMADOR_PAIS",
              text(e, "xPais").isEmpty() && tomador.no ? QStringLiteral("BRASIL") : text(e, "xPais"));
        l.set("TOMADOR_DOCUMENTO", tomador.no ? partyDocument(tomador.no) : QString());
        l.set("TOMADOR_INSCRICAO_ESTADUAL", text(tomador.no, "IE"));
        l.set("TOMADOR_TELEFONE", text(tomador.no, "fone"));
    }

    const pugi::xml_node carga = norm.child("infCarga");
    l.set("PRODUTO_PREDOMINANTE", text(carga, "proPred"));
    l.set("VALOR_TOTAL_CARGA", number(text(carga, "vCarga")));
    const rtl::Variant quantidade = number(text(carga, "infQ/qCarga"));
    // The quantity is formatted here, with four decimals, because the layout prints Q_CARGA
    // without a pattern. A missing quantity stays blank instead of becoming zero.
    l.set("Q_CARGA",
          quantidade.isNull() ? QString() : report::formatValue(quantidade, QStringLiteral("#,0.0000")));
    for (const char* vazio : {"NOME_SEGURADORA", "RESPONSAVEL", "NUMERO_APOLICE", "NUMERO_AVERBACAO",
                              "REGISTRO_CIOT", "MRODO_LOTACAO_TEXTO", "NUMERO_COMPROVANTE", "NOME_MOTORISTA"})
        l.set(vazio, QString());
    // Null and not empty text: modal prints these through a date pattern or a digit mask, and an
    // empty string is neither a date nor digits.
    for (const char* nulo :
         {"MRODO_DATA_PREVISAO_ENTREGA", "CNPJ_FORNECEDOR", "CNPJ_RESPONSAVEL", "CPF_MOTORISTA"})
        l.set(nulo, rtl::Variant());
    l.set("VALOR_PRESTACAO_SERVICO_TOTAL", number(text(infCte, "vPrest/vTPrest")));
    l.set("VALOR_PRESTACAO_SERV_RECEBER", number(text(infCte, "vPrest/vRec")));
    impostos(l, infCte);
    l.set("OBSERVACOES_GERAIS", observacoes(infCte.child("compl")));
    l.set("MRODO_RNTRC", text(norm, "infModal/rodo/RNTRC"));
    const QString protocolo = text(prot, "nProt");
    l.set("PROTOCOLO", protocolo.isEmpty() ? QString()
                                           : protocolo + QStringLiteral(" - ") +
                                                 auxiliary::dateTimeText(text(prot, "dhRecbto")));
    l.set("AMBIENTE", text(ide, "tpAmb") == u"2"
                          ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                          : QString());
    rows.cte = l.source();

    auxiliary::Rows documentos({QStringLiteral("TP_DOC"), QStringLiteral("RETIRADA_CNPJ"),
                                QStringLiteral("DESC_NF"), QStringLiteral("DESC_DOC_NFE"),
                                QStringLiteral("NFE_CHAVE_ACESSO")});
    const pugi::xml_node infDoc = norm.child("infDoc");
    for (const pugi::xml_node& nfe : infDoc.children("infNFe")) {
        // The invoice number is cut out of the key. Before it come 2 digits of state, 4 of year
        // and month, 14 of tax number, 2 of model and 3 of series, 25 in all, and the number takes
        // the next 9.
        const QString chave = text(nfe, "chave");
        // The key is stored twice: inside the printed line, and bare in the last column, which the
        // layout's handler tests to choose the fields to show.
        documentos.append(
            {rtl::Variant(QStringLiteral("NFe")), rtl::Variant(), rtl::Variant(),
             rtl::Variant(QStringLiteral("CHAVE: ") + chave + QStringLiteral(" NF ") + chave.mid(25, 9)),
             rtl::Variant(chave)});
    }
    // The sender's tax number is used for the issuer of a paper invoice. Series 1 and number 123
    // print as 1/123. With no key in the row, the layout shows these two columns.
    for (const pugi::xml_node& nf : infDoc.children("infNF"))
        documentos.append({rtl::Variant(QStringLiteral("NF")), rtl::Variant(partyDocument(rem.no)),
                           rtl::Variant(text(nf, "serie") + u'/' + text(nf, "nDoc")), rtl::Variant(),
                           rtl::Variant()});
    for (const pugi::xml_node& outro : infDoc.children("infOutros"))
        documentos.append(
            {rtl::Variant(QStringLiteral("Outros")), rtl::Variant(partyDocument(rem.no)),
             rtl::Variant(joined({text(outro, "descOutros"), text(outro, "nDoc")}, QStringLiteral(" "))),
             rtl::Variant(), rtl::Variant()});
    rows.documents = documentos.source();

    // Values are appended by position, so they must keep the order of these column names.
    auxiliary::Rows componentes({QStringLiteral("DESCRICAO_TIPO_DESPESA"), QStringLiteral("VALOR")});
    for (const pugi::xml_node& c : infCte.child("vPrest").children("Comp"))
        componentes.append({rtl::Variant(text(c, "xNome")), number(text(c, "vComp"))});
    rows.components = componentes.source();

    // The road modal of these layouts names no vehicle.
    rows.vehicles = auxiliary::Rows({QStringLiteral("TIPO_VEICULO"), QStringLiteral("PLACA_VEICULO"),
                                     QStringLiteral("UF"), QStringLiteral("RNTRC_PROPRIETARIO")})
                        .source();
    return rows;
}

} // namespace edoc
