#include "hostdb/ImpressaoNumeracaoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

namespace hostdb {

namespace {

constexpr int kLutrava = 95301;
constexpr int kLutravaNovo = 95302;
constexpr int kMabesqui = 95303;
constexpr int kProperty = 95301;

void numberingInvoice(db::Database& d, int key, int items, const char* remarks)
{
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, SERIE, "
        "ESPECIE, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, SEQUENCIAL_TRANSPORTADORA, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO) "
        "VALUES (:K, 6, 9621, '1', 'NF', 'M', TO_DATE('10/12/2026', 'DD/MM/YYYY'), "
        "TO_DATE('11/12/2026 07:45:00', 'DD/MM/YYYY HH24:MI:SS'), :T, :V, 45, :OB, 1, 9621, 'CAIXAS', :PB, "
        ":PL)",
        {key, 27.5 * items * (items + 1) / 2, 27.5 * items * (items + 1) / 2 + 45, QString::fromUtf8(remarks),
         12.0 * items, 11.5 * items});
    const char* item =
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, SEQUENCIAL_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, "
        "VALOR_UNITARIO, VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, ICMS, IPI, VALOR_IPI) "
        "VALUES (:I, :K, :M, :I2, :Q, 'KG', 27.5, 27.5, :T, '000', :A, :IPI, :VIPI)";
    const int materials[] = {1001, 1003, 1005};
    for (int i = 1; i <= items; ++i) {
        const int itemKey = key * 100 + i;
        run(d, item,
            {itemKey, key, materials[(i - 1) % 3], itemKey, i, 27.5 * i, i % 4 == 0 ? 0 : 12,
             i % 3 == 0 ? rtl::Variant() : rtl::Variant(5), i % 3 == 0 ? 0 : 1.375 * i});
        run(d,
            "INSERT INTO KORDA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, CODIGO_EMPRESA, "
            "CODIGO_MATERIAL, SEQUENCIAL_MATERIAL) VALUES (:S, 6, :M, :S2)",
            {itemKey, materials[(i - 1) % 3], itemKey});
    }
}

} // namespace

double demoInvoiceForNumberingPrint(const QString& entry)
{
    if (entry == u"ex_imprime_nota_entrada_lutrava")
        return kLutrava;
    if (entry == u"ex_ImprimeNotaEntradaLutravaNovo")
        return kLutravaNovo;
    if (entry == u"ex_imprime_nota_entrada_mabesqui")
        return kMabesqui;
    return 0;
}

void fillImpressaoNumeracaoDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (6, 6100)");
    run(d,
        "INSERT INTO KORDA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ENDERECO, BAIRRO, CEP, "
        "CIDADE, UF, CNPJ, INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) VALUES (:P, 'FAZENDA SANTA LUZIA', "
        "'ESTRADA DO TAQUARI KM 18', 'ZONA RURAL', '79400000', 'COXIM', 'MS', NULL, NULL, '283.775.410')",
        {kProperty});
    numberingInvoice(d, kLutrava, 24, "Devolução de mercadoria avariada no transporte, conforme laudo 1187.");
    run(d, "UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = :P WHERE SEQUENCIAL_NOTA_ENTRADA = :K",
        {kProperty, kLutrava});
    numberingInvoice(d, kLutravaNovo, 6, "Devolução parcial: embalagens violadas.");
    numberingInvoice(d, kMabesqui, 17, "Devolução da carga 8812.\nRecebida na doca 3.");
}

void registerImpressaoNumeracaoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillImpressaoNumeracaoDemoData);
}

} // namespace hostdb
