#include "hostdb/DocumentosFaturamentoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

#include <cmath>
#include <map>

namespace hostdb {

namespace {

// The goods of load list 9050's NF-e (frozen chicken whose ICMS was withheld
// before, and sausage at the interstate 7 %) and the totals they make.
void itensDasNotasDoRomaneio(db::Database& d)
{
    const char* item =
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
        "DESCRICAO, NCM, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, ORIGEM, CST_ICMS, "
        "MODALIDADE_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, CST_PIS, CST_COFINS) VALUES (:id, "
        ":nota, "
        ":numero, :codigo, :descricao, :ncm, :cfop, 'CX', :quantidade, :unitario, ROUND(:q2 * :u2, 2), 0, "
        ":cst, 3, :base, :aliquota, ROUND(:b2 * :a2 / 100, 2), '01', '01')";
    const struct {
        int nota, numero;
        double quantidade, unitario;
    } itens[] = {{9001, 1, 3, 69.20},
                 {9001, 2, 8, 130.30},
                 {9002, 1, 12, 69.20},
                 {9003, 1, 10, 69.20},
                 {9003, 2, 10, 161.89}};
    struct Totais {
        double produtos = 0, base = 0, icms = 0, volumes = 0, liquido = 0, bruto = 0;
    };
    std::map<int, Totais> totais;
    for (const auto& i : itens) {
        const bool frango = i.numero == 1;
        const double total = std::round(i.quantidade * i.unitario * 100) / 100;
        const double base = frango ? 0 : total;
        const double aliquota = frango ? 0 : 7;
        run(d, item,
            {i.nota * 10 + i.numero, i.nota, i.numero, frango ? u"CX-FRANGO" : u"CX-LINGUICA",
             frango ? u"FRANGO CONGELADO CX 20KG" : u"LINGUICA TOSCANA CONGELADA CX 10KG",
             frango ? u"02071200" : u"16010000", frango ? 6403 : 6101, i.quantidade, i.unitario, i.quantidade,
             i.unitario, frango ? u"060" : u"000", base, aliquota, base, aliquota});
        Totais& t = totais[i.nota];
        t.produtos += total;
        t.base += base;
        t.icms += std::round(base * aliquota) / 100;
        t.volumes += i.quantidade;
        t.liquido += i.quantidade * (frango ? 20 : 10);
        t.bruto += i.quantidade * (frango ? 20.6 : 10.4);
    }
    for (const auto& [nota, t] : totais)
        run(d,
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA DE MERCADORIA', TOTAL_PRODUTOS = "
            ":p, "
            "BASE_CALCULO_ICMS = :b, VALOR_ICMS = :i, ESPECIE_VOLUMES = 'CAIXAS', QUANTIDADE_VOLUMES = :v, "
            "PESO_LIQUIDO = :l, PESO_BRUTO = :pb WHERE ID_NOTA_FISCAL = :n",
            {t.produtos, t.base, t.icms, t.volumes, t.liquido, t.bruto, nota});
}

} // namespace

void fillDocumentosFaturamentoDemoData(db::Database& d)
{
    itensDasNotasDoRomaneio(d);
    run(d, "UPDATE KORDA.CONFIG_KORDA SET IMPRIME_DUPLICATA = 'PADRAO'");
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
           "VALUES (9301, 'CARTEIRA - DUPLICATA', 'CA')");
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET DATA_SAIDA = TRUNC(SYSDATE) - 2 "
           "WHERE SEQUENCIAL_NOTA_SAIDA IN (97001, 97002, 97003)");
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 9301, QUANTIDADE_PALLET = 6 "
           "WHERE SEQUENCIAL_NOTA_SAIDA = 97001");
    // 5501's bill, issued with the invoice.
    run(d, "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, "
           "CODIGO_CLIENTE, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, DATA_EMISSAO, DATA_VENCIMENTO) "
           "VALUES (99701, '5501-1', 1250.00, 201, 1, 9301, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 28)");
    run(d, "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_NOTA_SAIDA) VALUES (99701, 97001)");
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 1, "
           "TEXTO_VALE_PALLET_CLIENTE = 'Declaro ter recebido os paletes PBR acima em perfeito estado, "
           "comprometendo-me a devolve-los na proxima entrega.', "
           "TEXTO_VALE_PALLET_TRANSPORTADOR = 'O transportador responde pelos paletes PBR acima ate a sua "
           "devolucao ao remetente.' "
           "WHERE CODIGO_EMPRESA = 1");
}

void registerDocumentosFaturamentoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDocumentosDemoData();
    registerGerenciadorDemoData();
    addDemoDataFiller(fillDocumentosFaturamentoDemoData);
}

} // namespace hostdb
