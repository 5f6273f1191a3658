#include "hostdb/ImpressaoEsquemaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

namespace hostdb {

namespace {

constexpr int kHanvelo = 95201;
constexpr int kDorquesa = 95202;
constexpr int kBolvena = 95203;
constexpr int kCompany3 = 95204;
constexpr int kSuvrila = 95205;
constexpr int kTarnicor = 95206;
constexpr int kVintelo = 95207;

void schemeInvoice(db::Database& d, int key, int company, int number, const char* origin)
{
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
        "CODIGO_CLIENTE, NOTA_ENTRADA, SERIE, ESPECIE, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, "
        "VALOR_TOTAL, FRETE, OBSERVACOES, SEQUENCIAL_CATEGORIA_ENTRADA, SEQUENCIAL_TRANSPORTADORA, "
        "ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO) VALUES (:K, :E, 9602, 9621, :N, '1', 'NF', :O, "
        "TO_DATE('08/12/2026', 'DD/MM/YYYY'), TO_DATE('09/12/2026', 'DD/MM/YYYY'), 2415.3, 2495.3, 80, "
        ":OB, 1, 9621, 'CAIXAS', 1680, 1600)",
        {key, company, number, QString::fromUtf8(origin),
         u"Devolução parcial da carga 7731.\n\nConferido na doca 2 pelo encarregado."});
    const char* item =
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, "
        "VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, ICMS) VALUES (:I, :K, :M, :Q, :U, :V, :V2, :T, "
        "'000', :A)";
    run(d, item, {key * 10 + 1, key, 1001, 600, u"KG", 2.75, 2.75, 1650, 12});
    run(d, item, {key * 10 + 2, key, 1003, 1500, u"UN", 0.42, 0.42, 630, 18});
    run(d, item, {key * 10 + 3, key, 1005, 45, u"UN", 3, 3, 135.3, 0});
    const char* title =
        "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_EMPRESA, NUMERO_TITULO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, "
        "ID_ESPECIE_TITULO) VALUES (:S, :K, :E, :N, TO_DATE(:D, 'DD/MM/YYYY'), :V, 2, 2)";
    const QString n = QString::number(key);
    run(d, title, {key * 10 + 2, key, company, QString(n + QStringLiteral("/2")), u"07/02/2027", 1247.65});
    run(d, title, {key * 10 + 1, key, company, QString(n + QStringLiteral("/1")), u"07/01/2027", 1247.65});
}

} // namespace

double demoInvoiceForSchemePrint(const QString& entry)
{
    if (entry == u"ex_imprime_nota_entrada_hanveloCP")
        return kHanvelo;
    if (entry == u"ex_imprime_nota_entrada_dorquesa")
        return kDorquesa;
    if (entry == u"ex_ImprimeNotaEntradaBolvena")
        return kBolvena;
    if (entry == u"ex_imprime_nota_entrada_suvrila")
        return kSuvrila;
    if (entry == u"ex_imprime_nota_entrada_tarnicor")
        return kTarnicor;
    if (entry == u"ex_imprime_nota_entrada_vintelo")
        return kVintelo;
    return 0;
}

void fillImpressaoEsquemaDemoData(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
        "VALUES (3, 'KORDA ALIMENTOS - UNIDADE TRES LAGOAS', '11.222.333/0003-43', 'MS', 'TRES LAGOAS', 1)");
    // A company no demo user works in: its invoices stay out of the
    // workspace's and the titles' lists.
    run(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
           "VALUES (6, 'KORDA ALIMENTOS - UNIDADE CORUMBA', '11.222.333/0006-96', 'MS', 'CORUMBA', 1)");
    // Company 3 numbers its NF series 1 and prints the entry mark.
    run(d, "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE, "
           "IMPRIME_TIPO_NOTA) VALUES (3, 1, 'NF', '1', 2)");
    run(d, "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, ENDERECO, "
           "NUMERO, BAIRRO, CEP, CIDADE, UF, INSCRICAO_ESTADUAL, TELEFONE, FAX, TIPO_PESSOA) VALUES (9621, "
           "'BOA VISTA', 'SUPERMERCADO BOA VISTA LTDA', 'BOA VISTA', '07333444000109', 'AV AFONSO PENA', "
           "'2200', 'CENTRO', '79002-075', 'CAMPO GRANDE', 'MS', '283.990.117', '(67) 3384-1200', "
           "'(67) 3384-1201', 'J')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
           "INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, PLACA_VEICULO) VALUES (9621, "
           "'TRANSPORTES SÃO JOÃO LTDA', '05111222000130', '283.100.200', 'RUA DA PAZ', '77', "
           "'JARDIM', 'CAMPO GRANDE', 'MS', 'HRT-4521')");
    schemeInvoice(d, kCompany3, 3, 5120, "M");
    schemeInvoice(d, kHanvelo, 3, 0, "M");
    schemeInvoice(d, kDorquesa, 6, 5201, "M");
    schemeInvoice(d, kBolvena, 6, 5202, "M");
    schemeInvoice(d, kSuvrila, 6, 5301, "M");
    schemeInvoice(d, kTarnicor, 6, 5302, "M");
    schemeInvoice(d, kVintelo, 3, 5401, "D");
}

void registerImpressaoEsquemaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillImpressaoEsquemaDemoData);
}

} // namespace hostdb
