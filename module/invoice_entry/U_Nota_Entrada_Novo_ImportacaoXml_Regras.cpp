// The intake list's query and its row colours.
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"

#include "module/xml_import/U_DeParaConfereXml.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <QStringList>

namespace {

// The issuer of a CT-e is read from its stored XML, in the CT-e's namespace.
QString ValorXmlCTe(const char* Caminho)
{
    return QStringLiteral("EXTRACTVALUE(XMLTYPE(X.ARQUIVO_XML), '/cteProc/CTe/infCte/%1',\n"
                          "                    'xmlns=\"http://www.portalfiscal.inf.br/cte\"')")
        .arg(QString::fromUtf8(Caminho));
}

} // namespace

namespace importacao_xml_regras {

bool CTeLegivel(const QString& Texto)
{
    try {
        const xml::Document d = xml::Document::parse(Texto);
        if (!d.hasRoot() || !d.root().is("cteProc"))
            return false;
        const QString valor = d.root().child("CTe").child("infCte").textAt("vPrest/vTPrest");
        return valor.isEmpty() || confere_xml::DecimalValido(valor);
    } catch (const xml::ParseError&) {
        return false;
    }
}

} // namespace importacao_xml_regras

void MarcaXmlsCTeInvalidos(db::Database& Banco, double Empresa)
{
    db::Query q(&Banco);
    q.SQL.SetText(
        QStringLiteral("SELECT MDE.ID_MDECONSULTARETORNO, X.ARQUIVO_XML\n"
                       "  FROM KORDA_FIS.MDE_CONSULTARETORNO MDE\n"
                       "  JOIN KORDA_FIS.MDE_XMLNFE X ON X.ID_XMLNFE =\n"
                       "       (SELECT MIN(X2.ID_XMLNFE) FROM KORDA_FIS.MDE_XMLNFE X2\n"
                       "         WHERE X2.CHAVE = MDE.CHAVE AND NVL(LENGTH(X2.ARQUIVO_XML), 0) > 0)\n"
                       " WHERE MDE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND MDE.TIPO_CONSULTA = 'CTE'\n"
                       "   AND NVL(MDE.ARQUIVO_XML_INVALIDO, 'N') <> 'S'"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(Empresa);
    q.Open();
    QList<rtl::Variant> ilegiveis;
    for (q.First(); !q.Eof(); q.Next())
        if (!importacao_xml_regras::CTeLegivel(q.Fields(1).AsString()))
            ilegiveis.append(q.Fields(0).Value());
    q.Close();
    for (const rtl::Variant& id : ilegiveis) {
        db::Params p;
        p.CreateParam(QStringLiteral("INVALIDO")).SetAsString(QStringLiteral("S"));
        p.CreateParam(QStringLiteral("ID_MDECONSULTARETORNO")).SetValue(id);
        Banco.Execute(
            QStringLiteral("UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET ARQUIVO_XML_INVALIDO = :INVALIDO\n"
                           " WHERE ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO"),
            p);
    }
}

QString SQLImportaXML()
{
    // The supplier and the client are the first with the issuer's tax number,
    // so that a tax number registered twice does not list the document twice.
    return QStringLiteral(
               "SELECT DISTINCT 0 \"check\",\n"
               "       MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE SITUACAO, MDE.SERIE, MDE.NNF,\n"
               "       DECODE(MDE.TIPO_CONSULTA, 'CTE', NVL(%1, MDE.CNPJ_EMITENTE), MDE.CNPJ_EMITENTE) "
               "CNPJ,\n"
               "       NVL(NVL(NVL(DECODE(MDE.TIPO_CONSULTA, 'CTE', %2), MDE.NOME_EMITENTE), "
               "F.RAZAO_SOCIAL),\n"
               "           '<NÃO IDENTIFICADO>') NOMEEMITENTE,\n"
               "       NVL(MDE.VALOR_TOTAL, DECODE(MDE.TIPO_CONSULTA, 'CTE', TO_NUMBER(REPLACE(%3, '.', "
               "',')))) "
               "VALORTOTAL,\n"
               "       MDE.DHEMI DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA ESPECIE,\n"
               "       DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML, 'Não' CADASTRADO,\n"
               "       H.EVENTO,\n"
               "       DECODE(H.EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',\n"
               "              '2', 'Ciência da Operação', 'CC', 'Ciência da Operação',\n"
               "              '3', 'Desconhecimento', 'DO', 'Desconhecimento',\n"
               "              '4', 'Operação não Realizada', 'OR', 'Operação não Realizada',\n"
               "              'X', 'Desacordo', 'CX', 'Cancelamento Desacordo') MDEDESCRICAO,\n"
               "       MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,\n"
               "       DECODE(H.ID_HISTORICO_MANIFESTO, NULL, 'Não', DECODE(H.EVENTO, '1', 'Sim/Confirmado', "
               "'Sim')) MDE,\n"
               "       DECODE((SELECT COUNT(*) FROM KORDA_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = "
               "MDE.CHAVE),\n"
               "              0, 'Não', 'Sim') MULTICTE,\n"
               "       NVL(MDE.IGNORAR_IMPORTACAO, 0) IGNORAR_IMPORTACAO, MDE.NSU, MDE.CODIGO_EMPRESA,\n"
               "       LPAD(MDE.NSU, 15, '0') NSU_COMPLETO, MDE.ORIGEM_XML\n"
               "  FROM KORDA_FIS.MDE_CONSULTARETORNO MDE\n"
               "  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR =\n"
               "       (SELECT MIN(F2.CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR F2\n"
               "         WHERE F2.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13)))\n"
               "  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE =\n"
               "       (SELECT MIN(C2.CODIGO_CLIENTE) FROM KORDA_FIN.CLIENTE C2\n"
               "         WHERE C2.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13)))\n"
               "  LEFT JOIN KORDA_NFE.HISTORICO_MANIFESTO H ON H.ID_HISTORICO_MANIFESTO =\n"
               "       (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM KORDA_NFE.HISTORICO_MANIFESTO H2\n"
               "         WHERE H2.CHAVE_ACESSO = MDE.CHAVE)\n"
               "  LEFT JOIN KORDA_FIS.MDE_XMLNFE X ON MDE.TIPO_CONSULTA = 'CTE'\n"
               "       AND NVL(MDE.ARQUIVO_XML_INVALIDO, 'N') <> 'S'\n"
               "       AND X.ID_XMLNFE =\n"
               "       (SELECT MIN(X2.ID_XMLNFE) FROM KORDA_FIS.MDE_XMLNFE X2\n"
               "         WHERE X2.CHAVE = MDE.CHAVE AND NVL(LENGTH(X2.ARQUIVO_XML), 0) > 0)\n"
               " WHERE MDE.CODIGO_EMPRESA = :codigo_empresa\n"
               "   AND (TRUNC(MDE.DHEMI) BETWEEN :data_inicial AND :data_final OR :ELIMINAR_FILTRO_DATA = "
               "1)\n"
               "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA NE WHERE NE.CHAVE_ACESSO_NFE = "
               "MDE.CHAVE)\n"
               "   AND NVL(MDE.IGNORAR_IMPORTACAO, 0) = :ignorar_importacao\n"
               "/*FILTRO*/\n"
               " ORDER BY MDE.ID_MDECONSULTARETORNO DESC\n")
        .arg(ValorXmlCTe("emit/CNPJ"), ValorXmlCTe("emit/xNome"), ValorXmlCTe("vPrest/vTPrest"));
}

TEstiloImportacaoXml EstiloLinhaImportacaoXml(const TLinhaImportacaoXml& L, const QString& ArquivoInvalido)
{
    using L_ = TLegendaImportacaoXml;
    if (L.situacao.toUpper() != u"AUTORIZADA" || ArquivoInvalido == u"S")
        return {L_::Nenhuma, true};
    const auto um = [](const QString& v, std::initializer_list<const char16_t*> valores) {
        for (const char16_t* x : valores)
            if (v == QStringView(x))
                return true;
        return false;
    };
    const bool automatico = L.origem == u"A";
    const bool naoCadastrado = L.Cadastrado == u"Não";
    const bool manifestado = um(L.MDe, {u"Sim", u"Sim/Confirmado"});
    if (automatico && L.MDe == u"Não" && L.XML == u"Não" && naoCadastrado && L.ciencia == u"N")
        return {L_::Pendente, false};
    if (automatico && L.XML == u"Não" && naoCadastrado && L.ciencia == u"S") {
        if (L.MDe == u"Sim" && um(L.evento, {u"2", u"CC"}))
            return {L_::Manifestado, false};
        if (L.MDe == u"Sim/Confirmado" && um(L.evento, {u"1", u"CO"}))
            return {L_::ManifestadoConfirmado, false};
        if (L.MDe == u"Sim" && um(L.evento, {u"3", u"4", u"DO", u"OR"}))
            return {L_::ManifestadoDesconhecimento, false};
    }
    if (automatico && manifestado && L.XML == u"Sim" && naoCadastrado && L.ciencia == u"S")
        return {L_::XmlBaixadoAutomatico, false};
    if (L.origem == u"M")
        return {L_::XmlBaixadoManual, false};
    if (automatico && manifestado && L.ciencia == u"N")
        return {L_::Pendente, false};
    return {L_::Nenhuma, false};
}

QString CodigoEventoManifesto(int Item)
{
    static const char16_t* const codigos[] = {u"2", u"1", u"3", u"4", u"X"};
    return Item >= 0 && Item < 5 ? QString::fromUtf16(codigos[Item]) : QString();
}
