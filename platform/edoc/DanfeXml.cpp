// The DANFE's rows read from the NF-e's XML by the schema's paths.
#include "platform/edoc/DanfeLayout.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/report/RowSource.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace danfe_xml {

namespace ax = auxiliary;

// "000.007.101", as the DANFE numbers the document.
QString numeroDanfe(const QString& nNF)
{
    const QString n = nNF.rightJustified(9, u'0');
    return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6);
}

QString modalidadeFrete(const QString& codigo)
{
    const struct {
        const char16_t* codigo;
        const char16_t* texto;
    } modalidades[] = {{u"0", u"0-Emitente"},    {u"1", u"1-Dest/Rem"},     {u"2", u"2-Terceiros"},
                       {u"3", u"3-Próprio/Rem"}, {u"4", u"4-Próprio/Dest"}, {u"9", u"9-Sem Frete"}};
    for (const auto& m : modalidades)
        if (codigo == QStringView(m.codigo))
            return QString::fromUtf16(m.texto);
    return codigo;
}

// The volumes' sums: quantity, net and gross weight.
void volumes(ax::Row& l, const pugi::xml_node& transp)
{
    double quantidade = 0, liquido = 0, bruto = 0;
    QString especie, marca;
    for (const pugi::xml_node& v : transp.children("vol")) {
        quantidade += ax::number(ax::text(v, "qVol")).toFloat();
        liquido += ax::number(ax::text(v, "pesoL")).toFloat();
        bruto += ax::number(ax::text(v, "pesoB")).toFloat();
        if (especie.isEmpty())
            especie = ax::text(v, "esp");
        if (marca.isEmpty())
            marca = ax::text(v, "marca");
    }
    l.set("QUANTIDADE_VOLUMES", rtl::Variant(quantidade));
    l.set("ESPECIE_VOLUMES", especie);
    l.set("MARCA", marca);
    l.set("PESO_LIQUIDO", rtl::Variant(liquido));
    l.set("PESO_BRUTO", rtl::Variant(bruto));
}

void totais(ax::Row& l, const pugi::xml_node& tot)
{
    const struct {
        const char* campo;
        const char* elemento;
    } valores[] = {
        {"BASE_CALCULO_ICMS", "vBC"}, {"VALOR_ICMS", "vICMS"},     {"BASE_CALCULO_ICMS_ST", "vBCST"},
        {"VALOR_ICMS_ST", "vST"},     {"TOTAL_PRODUTOS", "vProd"}, {"VALOR_FRETE", "vFrete"},
        {"VALOR_SEGURO", "vSeg"},     {"VALOR_DESCONTO", "vDesc"}, {"DESPESAS_ACESSORIAS", "vOutro"},
        {"VALOR_IPI", "vIPI"},        {"VALOR_TOTAL", "vNF"}};
    for (const auto& v : valores) {
        const rtl::Variant n = ax::number(ax::text(tot, v.elemento));
        l.set(v.campo, n.isNull() ? rtl::Variant(0.0) : n);
    }
}

std::unique_ptr<report::MemoryRowSource> itens(const pugi::xml_node& inf)
{
    ax::Rows rows({QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("NCM"),
                   QStringLiteral("CST_ICMS"), QStringLiteral("CFOP"), QStringLiteral("UNIDADE_MEDIDA"),
                   QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR_UNITARIO"),
                   QStringLiteral("TOTAL_ITEM"), QStringLiteral("BASE_CALCULO_ICMS"),
                   QStringLiteral("VALOR_ICMS"), QStringLiteral("VALOR_IPI"), QStringLiteral("ALIQUOTA_ICMS"),
                   QStringLiteral("ALIQUOTA_IPI")});
    for (const pugi::xml_node& det : inf.children("det")) {
        const pugi::xml_node prod = det.child("prod");
        const pugi::xml_node icms = ax::childStartingWith(ax::at(det, "imposto/ICMS"), "ICMS");
        const pugi::xml_node ipi = ax::at(det, "imposto/IPI/IPITrib");
        // The item's origin and CST, or CSOSN under the simple regime.
        QString cst = ax::text(icms, "CST");
        if (cst.isEmpty())
            cst = ax::text(icms, "CSOSN");
        const auto zero = [](const rtl::Variant& v) { return v.isNull() ? rtl::Variant(0.0) : v; };
        rows.append({rtl::Variant(ax::text(prod, "cProd")),
                     rtl::Variant(ax::joined({ax::text(prod, "xProd"), ax::text(det, "infAdProd")},
                                             QStringLiteral(" "))),
                     rtl::Variant(ax::text(prod, "NCM")), rtl::Variant(ax::text(icms, "orig") + cst),
                     rtl::Variant(ax::text(prod, "CFOP")), rtl::Variant(ax::text(prod, "uCom")),
                     ax::number(ax::text(prod, "qCom")), ax::number(ax::text(prod, "vUnCom")),
                     ax::number(ax::text(prod, "vProd")), zero(ax::number(ax::text(icms, "vBC"))),
                     zero(ax::number(ax::text(icms, "vICMS"))), zero(ax::number(ax::text(ipi, "vIPI"))),
                     zero(ax::number(ax::text(icms, "pICMS"))), zero(ax::number(ax::text(ipi, "pIPI")))});
    }
    return rows.source();
}

} // namespace danfe_xml

DanfeSources DanfeRows::sources() const
{
    return {nfe.get(), duplicates.get(), items.get()};
}

DanfeRows readDanfe(const QString& xml, const QString& thirdPartyCnpj)
{
    using namespace danfe_xml;
    const pugi::xml_document doc = parseDocument(xml, QStringLiteral("XML da NF-e"));
    const pugi::xml_node inf = doc.select_node("//*[local-name()='infNFe']").node();
    if (!inf)
        throw Error(QStringLiteral("O XML não contém documento NF-e para impressão."));
    const pugi::xml_node ide = inf.child("ide");
    const pugi::xml_node emit = inf.child("emit");
    const pugi::xml_node ee = emit.child("enderEmit");
    const pugi::xml_node dest = inf.child("dest");
    const pugi::xml_node ed = dest.child("enderDest");
    const pugi::xml_node transp = inf.child("transp");
    const pugi::xml_node transporta = transp.child("transporta");
    const pugi::xml_node prot =
        doc.select_node("//*[local-name()='protNFe']/*[local-name()='infProt']").node();

    DanfeRows rows;
    rows.key = QString::fromUtf8(inf.attribute("Id").value()).mid(3);
    ax::Row l;
    l.set("ID_NOTA_FISCAL", rtl::Variant(1));
    l.set("FANTASIA_EMIT", ax::text(emit, "xNome"));
    l.set("ENDERECO_REMETENTE",
          ax::joined({ax::joined({ax::text(ee, "xLgr"), ax::text(ee, "nro"), ax::text(ee, "xCpl")},
                                 QStringLiteral(", ")),
                      ax::text(ee, "xBairro")},
                     QStringLiteral(" - ")));
    l.set("MUNICIPIO_EMIT",
          ax::joined({ax::text(ee, "xMun"), ax::text(ee, "UF"), ax::cep(ax::text(ee, "CEP"))},
                     QStringLiteral(" - ")));
    l.set("FONE_EMITENTE",
          ax::text(ee, "fone").isEmpty() ? QString() : QStringLiteral("FONE: ") + ax::text(ee, "fone"));
    l.set("NUMERO_DOCUMENTO", numeroDanfe(ax::text(ide, "nNF")));
    l.set("SERIE", ax::text(ide, "serie"));
    // The sheet's kind box reads 1 for an outgoing document, 2 for an entry.
    l.set("TIPO_NOTA", ax::text(ide, "tpNF") == u"0" ? QStringLiteral("2") : QStringLiteral("1"));
    l.set("NOME_DEST", ax::text(dest, "xNome"));
    l.set("DATA_EMISSAO_NOTA", ax::dateTime(ax::text(ide, "dhEmi")));
    l.set("INSCRICAO_ESTADUAL_DEST", ax::text(dest, "IE"));
    l.set("IEST", QString());
    l.set("CNPJ_CPF_DESTINATARIO", dest ? ax::partyDocument(dest) : QString());
    const QString saida = ax::text(ide, "dhSaiEnt");
    l.set("DATA_SAIDA_ENTRADA_NOTA", ax::dateTime(saida));
    l.set("HORA_SAIDA", saida.size() >= 19 ? saida.mid(11, 8) : QString());
    l.set("ENDERECO_DESTINATARIO",
          ax::joined({ax::text(ed, "xLgr"), ax::text(ed, "nro")}, QStringLiteral(",")));
    l.set("BAIRRO_DEST", ax::text(ed, "xBairro"));
    l.set("CEP_DEST", ax::cep(ax::text(ed, "CEP")));
    l.set("MUNICIPIO_DEST", ax::text(ed, "xMun"));
    l.set("TELEFONE_DEST", ax::text(ed, "fone"));
    l.set("UF_DEST", ax::text(ed, "UF"));
    totais(l, inf.child("total").child("ICMSTot"));
    l.set("XNOME_TRANS", ax::text(transporta, "xNome"));
    l.set("MODALIDADE_FRETES", modalidadeFrete(ax::text(transp, "modFrete")));
    l.set("PLACA", ax::text(transp, "veicTransp/placa"));
    l.set("UF_PLACA", ax::text(transp, "veicTransp/UF"));
    l.set("CPF_CNPJ_TRANSPORTADORA", transporta ? ax::partyDocument(transporta) : QString());
    l.set("XENDER_TRANS", ax::text(transporta, "xEnder"));
    l.set("XMUN_TRANS", ax::text(transporta, "xMun"));
    l.set("UF", ax::text(transporta, "UF"));
    l.set("IE_TRANS", ax::text(transporta, "IE"));
    volumes(l, transp);
    l.set("INFORMACOES_COMPLEMENTARES",
          ax::joined(
              {ax::text(inf, "infAdic/infCpl"),
               thirdPartyCnpj.isEmpty() ? QString() : QStringLiteral("CNPJ autorizado: ") + thirdPartyCnpj},
              QStringLiteral(" ")));
    l.set("INFORMACOES_ADICIONAIS_FISCO", ax::text(inf, "infAdic/infAdFisco"));
    l.set("CHAVE_ACESSO", ax::groupedKey(rows.key));
    l.set("CHAVE_BARRAS", validAccessKey(rows.key) ? rows.key : QString());
    const QString protocolo = ax::text(prot, "nProt");
    l.set("PROTOCOLO", protocolo.isEmpty() ? QString()
                                           : protocolo + QStringLiteral(" - ") +
                                                 ax::dateTimeText(ax::text(prot, "dhRecbto")));
    l.set("NATUREZA_OPERACAO", ax::text(ide, "natOp"));
    l.set("INSCRICAO_ESTADUAL_EMIT", ax::text(emit, "IE"));
    l.set("IEST_EMIT", ax::text(emit, "IEST"));
    l.set("CNPJ_EMIT", ax::partyDocument(emit));
    l.set("AMBIENTE", ax::text(ide, "tpAmb") == u"2"
                          ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                          : QString());
    l.set("CANHOTO_TEXTO",
          QStringLiteral("RECEBEMOS DE ") + ax::text(emit, "xNome") +
              QStringLiteral(" OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                             "INDICADA AO LADO"));
    l.set("NUMERO_CANHOTO", QStringLiteral("Nº ") + numeroDanfe(ax::text(ide, "nNF")));
    l.set("SERIE_CANHOTO", QStringLiteral("SÉRIE ") + ax::text(ide, "serie"));
    rows.nfe = l.source();

    ax::Rows duplicatas({QStringLiteral("NDUP"), QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("VDUP")});
    for (const pugi::xml_node& d : ax::at(inf, "cobr").children("dup")) {
        const rtl::Variant valor = ax::number(ax::text(d, "vDup"));
        if (valor.toFloat() > 0)
            duplicatas.append({rtl::Variant(ax::text(d, "nDup")), ax::dateTime(ax::text(d, "dVenc")), valor});
    }
    rows.duplicates = duplicatas.source();
    rows.items = itens(inf);
    return rows;
}

} // namespace edoc
