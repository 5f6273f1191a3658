#include "hostdb/ImpressaoDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/ImpressaoEsquemaDemoData.h"
#include "hostdb/ImpressaoNumeracaoDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <vector>

namespace hostdb {

namespace {

void runPrintDemo(db::Database& d, const char* sql, std::initializer_list<rtl::Variant> values = {})
{
    db::Params params;
    const QString text = QString::fromUtf8(sql);
    params.ParseSQL(text);
    int i = 0;
    for (const rtl::Variant& v : values)
        params[i++].SetValue(v);
    d.Execute(text, params);
}

constexpr int kQuibrera = 95001;
constexpr int kPelmora = 95002;
constexpr int kCastruna = 95003;
constexpr int kMurdesa = 95004;
// The continuous forms and the goods-and-services form, each over two pages.
constexpr int kQuibreraContinuo = 95005;
constexpr int kSarquito = 95006;
constexpr int kNorvela = 95007;
constexpr int kTolvemar = 95008;
constexpr int kVelquira = 95009;

// Dated early in the year, before the workspace's opening period (its last
// 60 days): the layouts' invoices are printed with --print and stay out of
// the workspace's own demo list.
void invoice(db::Database& d, int key, int company, int number, const char* counterpart, int code,
             const char* remarks)
{
    const QString sql =
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, %1, "
                       "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, "
                       "VALOR_TOTAL, FRETE, OBSERVACOES, SEQUENCIAL_CATEGORIA_ENTRADA, ESPECIE_VOLUMES, "
                       "PESO_BRUTO, PESO_LIQUIDO) VALUES (:K, :E, :C, :N, '1', 'NF', "
                       "TO_DATE('05/01/2026', 'DD/MM/YYYY'), TO_DATE('06/01/2026', 'DD/MM/YYYY'), "
                       "1810.5, 1890.5, 80, :O, 1, 'CAIXAS', 1250.4, 1200)")
            .arg(QString::fromUtf8(counterpart));
    db::Params p;
    p.ParseSQL(sql);
    p.ParamByName(QStringLiteral("K")).SetAsInteger(key);
    p.ParamByName(QStringLiteral("E")).SetAsInteger(company);
    p.ParamByName(QStringLiteral("C")).SetAsInteger(code);
    p.ParamByName(QStringLiteral("N")).SetAsInteger(number);
    p.ParamByName(QStringLiteral("O")).SetAsString(QString::fromUtf8(remarks));
    d.Execute(sql, p);
}

void itemsAndInstalments(db::Database& d, int key)
{
    const char* item =
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, "
        "ICMS) VALUES (:I, :K, :M, :Q, :U, :V, :T, :A)";
    runPrintDemo(d, item, {key * 10 + 1, key, 1001, 500, u"KG", 2.5, 1250, 12});
    runPrintDemo(d, item, {key * 10 + 2, key, 1003, 1000, u"UN", 0.45, 450, 18});
    runPrintDemo(d, item, {key * 10 + 3, key, 1005, 30, u"UN", 3.685, 110.5, 0});
    const char* title =
        "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_EMPRESA, NUMERO_TITULO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, "
        "ID_ESPECIE_TITULO) VALUES (:S, :K, 1, :N, TO_DATE(:D, 'DD/MM/YYYY'), :V, 2, 2)";
    const QString number = QString::number(key);
    runPrintDemo(d, title,
                 {key * 10 + 1, key, QString(number + QStringLiteral("/1")), u"02/01/2027", 630.17});
    runPrintDemo(d, title,
                 {key * 10 + 2, key, QString(number + QStringLiteral("/2")), u"01/02/2027", 630.17});
    runPrintDemo(d, title,
                 {key * 10 + 3, key, QString(number + QStringLiteral("/3")), u"03/03/2027", 630.16});
}

// `count` items of the demo materials in turn, so that the form pages.
void manyItems(db::Database& d, int key, int count, std::initializer_list<int> materials)
{
    const char* item =
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, "
        "ICMS, CODIGO_SITUACAO_TRIBUTARIA) SELECT :I, :K, :M, :Q, NVL(CODIGO_UNIDADE_MEDIDA, 'UN'), 12.5, "
        ":T, 12, '000' FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M2";
    const std::vector<int> list(materials);
    for (int i = 1; i <= count; ++i) {
        const int material = list[std::size_t(i - 1) % list.size()];
        runPrintDemo(d, item, {key * 100 + i, key, material, 10 * i, 125 * i, material});
    }
}

// The invoice's totals are those of its items: the goods (services apart)
// and, with the freight, the whole.
void totalsOfItems(db::Database& d, int key)
{
    runPrintDemo(
        d,
        "UPDATE KORDA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = (SELECT NVL(SUM(I.VALOR_TOTAL), 0) FROM "
        "KORDA_MAT.ITEM_ENTRADA I JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :K AND NVL(M.TIPO_MATERIAL, 'P') <> 'S'), VALOR_TOTAL = "
        "FRETE + (SELECT SUM(VALOR_TOTAL) FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA "
        "= :K2) WHERE SEQUENCIAL_NOTA_ENTRADA = :K3",
        {key, key, key});
}

void pagingInvoices(db::Database& d)
{
    runPrintDemo(d, "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES "
                    "(95201, 'CARNE BOVINA RESFRIADA', 'P'), (95202, 'EMBALAGEM A VACUO', 'M'), "
                    "(95203, 'FRETE DE GADO EM PE', 'S'), (95204, 'HIGIENIZACAO DE CAMARA FRIA', 'S')");
    const char* remarks = "Carga conferida na plataforma 2.";
    invoice(d, kQuibreraContinuo, 1, 5501, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kSarquito, 1, 5502, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kNorvela, 1, 5503, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kTolvemar, 1, 5504, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kVelquira, 1, 5505, "CODIGO_FORNECEDOR", 9602, remarks);
    manyItems(d, kQuibreraContinuo, 26, {1001, 1003, 1005});
    manyItems(d, kSarquito, 25, {1001, 1003, 1005});
    manyItems(d, kNorvela, 26, {1001, 1003, 1005});
    manyItems(d, kTolvemar, 33, {1001, 1003, 1005});
    // 12 goods and 14 services: the second page takes the last goods and the
    // last service.
    manyItems(d, kVelquira, 12, {95201, 95202});
    const char* service =
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS) "
        "VALUES (:I, :K, :M, 1, 'UN', :V, :T, 0)";
    for (int i = 1; i <= 14; ++i)
        runPrintDemo(d, service,
                     {kVelquira * 100 + 50 + i, kVelquira, i % 2 ? 95203 : 95204, 40 * i, 40 * i});
    runPrintDemo(d,
                 "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                 "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) "
                 "VALUES (952091, 95009, 11, 4200, 5, 210)");
    for (int key : {kQuibreraContinuo, kSarquito, kNorvela, kTolvemar, kVelquira})
        totalsOfItems(d, key);
}

} // namespace

double demoInvoiceForPrint(const QString& entry)
{
    if (entry == u"ex_imprime_nota_entrada_quibrera")
        return kQuibrera;
    if (entry == u"ex_imprime_nota_entrada_quibrera_pelmora")
        return kPelmora;
    if (entry == u"ex_imprime_nota_entrada_quibrera_castruna")
        return kCastruna;
    if (entry == u"ex_ImpressaoNotaEntradaMurdesa")
        return kMurdesa;
    if (const double key = demoInvoiceForSchemePrint(entry))
        return key;
    if (const double key = demoInvoiceForNumberingPrint(entry))
        return key;
    if (entry == u"ex_imprime_nota_entrada_quibrera_continuo")
        return kQuibreraContinuo;
    if (entry == u"ex_imprime_nota_entrada_quibrera_sarquito")
        return kSarquito;
    if (entry == u"ex_imprime_nota_entrada_quibrera_norvela")
        return kNorvela;
    if (entry == u"ex_ImpressaoNotaEntradaTolvemar")
        return kTolvemar;
    if (entry == u"ex_imprime_nota_entrada_velquira")
        return kVelquira;
    return 0;
}

void fillImpressaoDemoData(db::Database& d)
{
    runPrintDemo(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
                    "VALUES (4, 'QUIBRERA ALIMENTOS - UNIDADE PELMORA', '11.222.333/0004-24', 'MS', "
                    "'PELMORA', 1)");
    runPrintDemo(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, ID_PAIS) "
                    "VALUES (5, 'QUIBRERA ALIMENTOS - UNIDADE CASTRUNA', '11.222.333/0005-05', 'MS', "
                    "'CASTRUNA', 1)");
    const char* entity = "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, "
                         "RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, TELEFONE, ATIVA) "
                         "VALUES (:I, :C, :N, :D, :R, :E, :NU, :B, :CEP, :CI, :UF, :T, 1)";
    runPrintDemo(d, entity,
                 {9601, 9601, u"AGROPECUARIA VALE DO CORRENTE LTDA", u"04.252.011/0001-10", u"283.441.019",
                  u"RODOVIA MS 080", u"KM 12", u"ZONA RURAL", u"79100-000", u"CAMPO GRANDE", u"MS",
                  u"(67) 3321-4455"});
    runPrintDemo(d, entity,
                 {9602, 9602, u"JOSE ANTONIO DE MORAES", u"123.456.789-01", u"ISENTO", u"RUA DAS PALMEIRAS",
                  u"450", u"CENTRO", u"79002-120", u"CAMPO GRANDE", u"MS", u"(67) 99812-3344"});
    runPrintDemo(d,
                 "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, "
                 "TIPO_PESSOA) VALUES (9601, 'VALE DO CORRENTE', 'AGROPECUARIA VALE DO CORRENTE LTDA', "
                 "'04252011000110', 'MS', 9601, 'J')");
    runPrintDemo(d,
                 "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, "
                 "TIPO_PESSOA) VALUES (9602, 'JOSE ANTONIO DE MORAES', '12345678901', 'MS', 9602, 'F')");
    const char* remarks =
        "Material recebido conforme pedido de compra 5521.\nConferido no almoxarifado da unidade.";
    invoice(d, kQuibrera, 1, 1234, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kPelmora, 4, 2201, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kCastruna, 5, 3307, "CODIGO_CLIENTE", 9601, remarks);
    invoice(d, kMurdesa, 1, 4410, "CODIGO_FORNECEDOR", 9602, remarks);
    for (int key : {kQuibrera, kPelmora, kCastruna, kMurdesa})
        itemsAndInstalments(d, key);
    pagingInvoices(d);

    // The sanitary certificate and transit guide of outgoing note 88001.
    runPrintDemo(d, "UPDATE KORDA_FIS.EMPRESA SET SIF = '2543', ESTABELECIMENTO_ORIGEM = 'FRIGORIFICO KORDA' "
                    "WHERE CODIGO_EMPRESA = 1");
    runPrintDemo(d, "UPDATE KORDA_FIN.CLIENTE SET CIDADE = 'CAMPO GRANDE', ENDERECO = 'RODOVIA MS 080', "
                    "NUMERO = 'KM 12' WHERE CODIGO_CLIENTE = 9601");
    runPrintDemo(d, "UPDATE KORDA_VEN.PARAMETROS SET SERIE_CERTIFICADO = 'A', GRAUS_CERTIFICADO = '4', "
                    "VIAS_CERTIFICADO = 3, INFORMAR_NUMERO_SIF = 1, IMPRIME_DADOS_CERTIFICADO = 1 "
                    "WHERE CODIGO_EMPRESA = 1");
    runPrintDemo(
        d, "UPDATE KORDA.CONFIG_KORDA SET IMPRIME_GUIA_TRANSITO = 'ex_impressao_guia_transito_dravessa', "
           "IMPRIME_CERTIFICADO_INSPECAO = 'ex_impressao_certificado_sanitario_vintelo'");
    runPrintDemo(d, "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
                    "CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO) VALUES (95101, 88001, 1, 9601, 'I', "
                    "TO_DATE('04/12/2026', 'DD/MM/YYYY'))");
    runPrintDemo(d,
                 "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_CERTIFICADO, "
                 "ESPECIE_VOLUME, COMESTIVEL) VALUES (95101, 'CERT-01', 'CARNE BOVINA DESOSSADA RESFRIADA', "
                 "'CAIXAS', 1), (95102, 'CERT-02', 'SEBO BOVINO INDUSTRIAL', 'FARDOS', 0)");
    runPrintDemo(
        d, "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
           "CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO) VALUES "
           "(951011, 95101, 'CERT-01', 'CARNE DESOSSADA', 'KG', 120, 2400.5), "
           "(951012, 95101, 'CERT-02', 'SEBO', 'KG', 30, 900)");
}

void registerImpressaoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillImpressaoDemoData);
}

} // namespace hostdb
