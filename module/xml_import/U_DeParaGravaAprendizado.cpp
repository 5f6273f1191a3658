// What each save of the mapping form teaches the next import of the same
// supplier and category: the supplier's product codes, the unit
// conversions, the category's code mappings and the CT-e line parameter.

#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"

#include <utility>
#include <vector>

namespace {

// The values one learning step ran with last. Each step leaves what it
// learns in place (run again with the same values, it finds it and writes
// the same), and the lines of a document come ordered by material, so the
// lines of one material and codes would repeat it line after line: a step
// whose values equal the last run's is not run again.
class UltimoAprendido {
public:
    bool Repete(std::vector<rtl::Variant> valores)
    {
        bool igual = m_tem && valores.size() == m_valores.size();
        for (std::size_t i = 0; igual && i < valores.size(); ++i)
            igual = valores[i].type() == m_valores[i].type() && valores[i] == m_valores[i];
        m_valores = std::move(valores);
        m_tem = true;
        return igual;
    }

private:
    bool m_tem = false;
    std::vector<rtl::Variant> m_valores;
};

} // namespace

void TDeParaMotor::GravaMaterialFornecedor()
{
    db::MemDataset& d = RxMemoryData;
    d.SetIndexFieldNames(QStringLiteral("ProdutoPara"));
    UltimoAprendido ultimo;
    for (d.First(); !d.Eof(); d.Next()) {
        // The code is learnt as the document writes it ("AB-12"), the form
        // the loading looks it up in: digits only would never match again.
        const QString de = Campo("ProdutoDe").AsString();
        if (de.trimmed().isEmpty())
            continue;
        const QString para = Campo("ProdutoPara").AsString().trimmed();
        if (ultimo.Repete({de, para}))
            continue;
        const auto q = AbreSQL(
            QStringLiteral("SELECT MF.CODIGO_MATERIAL_FORNECEDOR FROM KORDA_MAT.MATERIAL_FORNECEDOR MF\n"
                           " WHERE MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                           "   AND MF.CODIGO_MATERIAL = korda.so_numero(:CODIGO_MATERIAL)"),
            {{"CODIGO_FORNECEDOR", codFornec}, {"CODIGO_MATERIAL", para}});
        if (!q->IsEmpty()) {
            const QString atual = q->Fields(0).AsString();
            if (atual != de)
                ExecutaGravacao(
                    QStringLiteral(
                        "UPDATE KORDA_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = "
                        ":CODIGO_MATERIAL\n"
                        " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND CODIGO_MATERIAL = :MATERIAL\n"
                        "   AND CODIGO_MATERIAL_FORNECEDOR = :ATUAL\n"
                        "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.MATERIAL_FORNECEDOR O\n"
                        "                    WHERE O.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                        "                      AND O.CODIGO_MATERIAL = :MATERIAL\n"
                        "                      AND O.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL)"),
                    {{"CODIGO_MATERIAL", de},
                     {"CODIGO_FORNECEDOR", codFornec},
                     {"MATERIAL", rtl::StrToFloatDef(para, 0)},
                     {"ATUAL", atual}});
        } else {
            ExecutaGravacao(
                QStringLiteral(
                    "INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR,\n"
                    "  CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, CODIGO_MATERIAL_FORNECEDOR,\n"
                    "  CODIGO_UNIDADE_MEDIDA)\n"
                    "SELECT KORDA_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL, :CODIGO_FORNECEDOR,\n"
                    "       M.CODIGO_MATERIAL, :DESCRICAO, :CODIGO_MATERIAL_FORNECEDOR,\n"
                    "       M.CODIGO_UNIDADE_MEDIDA\n"
                    "  FROM KORDA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"),
                {{"CODIGO_FORNECEDOR", codFornec},
                 {"CODIGO_MATERIAL", rtl::StrToFloatDef(para, 0)},
                 {"DESCRICAO", Campo("DescricaoProdutoPara").AsString()},
                 {"CODIGO_MATERIAL_FORNECEDOR", de}});
        }
    }
}

namespace {

// Updates the category's mapping of a supplier's code, or adds it.
void AprendeMapeamento(UltimoAprendido& ultimo, const char* tabela, const char* colunaDe,
                       const char* colunaPara, double categoria, const rtl::Variant& de,
                       const rtl::Variant& para)
{
    if (ultimo.Repete({categoria, de, para}))
        return;
    const QString t = QString::fromUtf8(tabela), cde = QString::fromUtf8(colunaDe),
                  cpara = QString::fromUtf8(colunaPara);
    const QString onde =
        QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA AND ") + cde +
        QStringLiteral(" = :DE");
    const bool existe = !PrimeiroValor(QStringLiteral("SELECT 1 FROM ") + t + onde,
                                       {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"DE", de}})
                             .isNull();
    if (existe)
        ExecutaGravacao(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + cpara +
                            QStringLiteral(" = :PARA") + onde,
                        {{"PARA", para}, {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"DE", de}});
    else
        ExecutaGravacao(QStringLiteral("INSERT INTO ") + t +
                            QStringLiteral(" (SEQUENCIAL_CATEGORIA_ENTRADA, ") + cde + QStringLiteral(", ") +
                            cpara + QStringLiteral(") VALUES (:SEQUENCIAL_CATEGORIA_ENTRADA, :DE, :PARA)"),
                        {{"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"DE", de}, {"PARA", para}});
}

} // namespace

void TDeParaMotor::AprendeConversoesECodigos()
{
    db::MemDataset& d = RxMemoryData;
    const double categoria = CategoriaEdit();
    UltimoAprendido conversao, natureza, icms, ipi, pisCofins;
    for (d.First(); !d.Eof(); d.Next()) {
        const double material = rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0);
        const QString unidade = Campo("UnidadeMedida").AsString().trimmed().toUpper();
        if (!unidade.isEmpty() && !conversao.Repete({material, unidade, Campo("FatorConversao").Value()})) {
            const bool existe = !PrimeiroValor(QStringLiteral("SELECT 1 FROM KORDA_MAT.CONVERSAO_UNIDADE\n"
                                                              " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL AND "
                                                              "UNIDADE_MEDIDA_CONVERSAO = :UNIDADE"),
                                               {{"CODIGO_MATERIAL", material}, {"UNIDADE", unidade}})
                                     .isNull();
            if (!existe)
                ExecutaGravacao(
                    QStringLiteral("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, "
                                   "CODIGO_UNIDADE_MEDIDA,\n"
                                   "  UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)\n"
                                   "SELECT M.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA, :UNIDADE, "
                                   ":FATOR_CONVERSAO, 0\n"
                                   "  FROM KORDA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = "
                                   ":CODIGO_MATERIAL"),
                    {{"CODIGO_MATERIAL", material},
                     {"UNIDADE", unidade},
                     {"FATOR_CONVERSAO", Campo("FatorConversao").Value()}});
            else
                ExecutaGravacao(
                    QStringLiteral("UPDATE KORDA_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = "
                                   ":FATOR_CONVERSAO\n"
                                   " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL AND "
                                   "UNIDADE_MEDIDA_CONVERSAO = :UNIDADE\n"
                                   "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.CONVERSAO_UNIDADE D\n"
                                   "                    WHERE D.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                                   "                      AND D.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE\n"
                                   "                      AND D.UNIDADE_DEFAULT = 1)"),
                    {{"FATOR_CONVERSAO", Campo("FatorConversao").Value()},
                     {"CODIGO_MATERIAL", material},
                     {"UNIDADE", unidade}});
        }
        if (LinhaMarcada(Campo("AgruparMaterial")))
            continue;
        AprendeMapeamento(natureza, "KORDA_MAT.DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE",
                          "CODIGO_NATUREZA_OPERACAO_PARA", categoria, Campo("CfopDe").Value(),
                          Campo("CfopPara").Value());
        const QString icmsDe = Campo("IcmsDe").AsString().trimmed();
        AprendeMapeamento(icms, "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA",
                          categoria, icmsDe.isEmpty() ? QStringLiteral("000") : icmsDe,
                          Campo("IcmsPara").Value());
        // The supplier's code in the form the lookup pads it to; the own one
        // as the situation table holds it (the grid's is one of its codes):
        // padded, "49" would come back as "049" and be refused.
        const QString ipiDe = Campo("IpiDe").AsString().trimmed();
        AprendeMapeamento(ipi, "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE",
                          "CODIGO_SITUACAO_IPI_PARA", categoria,
                          ipiDe.isEmpty() ? QStringLiteral("049") : Preenche3(ipiDe),
                          Campo("IpiPara").AsString().trimmed());
        const QString cofinsDe = Campo("CofinsDe").AsString().trimmed();
        if (!cofinsDe.isEmpty())
            AprendeMapeamento(pisCofins, "KORDA_MAT.DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE",
                              "CODIGO_ST_PIS_COFINS_PARA", categoria, cofinsDe, Campo("CofinsPara").Value());
    }
}

void TDeParaMotor::gravaParametrosCte(const db::Params& Item)
{
    if (m_parametroCteAprendido)
        return;
    const QString descricao = Campo("ProdutoDescricao").AsString();
    const auto existente = [&] {
        return !PrimeiroValor(
                    QStringLiteral("SELECT 1 FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE\n"
                                   " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada\n"
                                   "   AND MATERIAL_DESCRICAO_DE = UPPER(:material_descricao_de)"),
                    {{"sequencial_categoria_entrada", SeqCategoriaEntrada()},
                     {"material_descricao_de", descricao}})
                    .isNull();
    };
    if (existente())
        return;
    const auto valor = [&Item](const char* n) {
        const db::Param* p = Item.FindParam(QString::fromUtf8(n));
        return p ? p->Value() : rtl::Null;
    };
    ExecutaGravacao(
        QStringLiteral("BEGIN\n"
                       "  INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE,\n"
                       "    SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL,\n"
                       "    UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS,\n"
                       "    ALIQUOTA_PIS, ALIQUOTA_COFINS)\n"
                       "  VALUES (KORDA_MAT.SQ_PARAMETRO_IMPORT_XML_CTE.NEXTVAL, "
                       ":SEQUENCIAL_CATEGORIA_ENTRADA,\n"
                       "    upper(:MATERIAL_DESCRICAO_DE), :CODIGO_MATERIAL, :UNIDADE_MEDIDA, :CST_ICMS,\n"
                       "    :ALIQUOTA_ICMS, :CST_IPI, :ALIQUOTA_IPI, :CST_PIS_COFINS, :ALIQUOTA_PIS,\n"
                       "    :ALIQUOTA_COFINS);\n"
                       "END;"),
        {{"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada()},
         {"MATERIAL_DESCRICAO_DE", descricao},
         {"CODIGO_MATERIAL", valor("CODIGO_MATERIAL")},
         {"UNIDADE_MEDIDA", valor("CODIGO_UNIDADE_MEDIDA")},
         {"CST_ICMS", valor("CODIGO_SITUACAO_TRIBUTARIA")},
         {"ALIQUOTA_ICMS", valor("ALIQUOTA_ICMS_NFE")},
         {"CST_IPI", valor("SITUACAO_TRIBUTARIA_IPI")},
         {"ALIQUOTA_IPI", valor("ALIQUOTA_IPI_NFE")},
         {"CST_PIS_COFINS", valor("SITUACAO_TRIBUTARIA_PIS")},
         {"ALIQUOTA_PIS", valor("ALIQUOTA_PIS")},
         {"ALIQUOTA_COFINS", valor("ALIQUOTA_COFINS")}});
    m_parametroCteAprendido = true;
}
