#include "hostdb/ModalidadeDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/TitulosDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

struct LinhaModalidade {
    int banco;
    const char* modalidade;
    const char* descricao;
    double valor;
    int bancoFornecedor; // 0: none
    const char* tipoChave;
    const char* chave;
};

void linha(db::Database& d, const LinhaModalidade& l)
{
    db::Params p;
    p.CreateParam(QStringLiteral("BANCO")).SetAsInteger(l.banco);
    p.CreateParam(QStringLiteral("MODALIDADE")).SetAsString(QString::fromUtf8(l.modalidade));
    p.CreateParam(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(l.descricao));
    p.CreateParam(QStringLiteral("VALOR")).SetAsFloat(l.valor);
    p.CreateParam(QStringLiteral("BANCO_FORNECEDOR"))
        .SetValue(l.bancoFornecedor ? rtl::Variant(l.bancoFornecedor) : rtl::Variant());
    p.CreateParam(QStringLiteral("TIPO_CHAVE"))
        .SetValue(l.tipoChave ? rtl::Variant(QString::fromUtf8(l.tipoChave)) : rtl::Variant());
    p.CreateParam(QStringLiteral("CHAVE"))
        .SetValue(l.chave ? rtl::Variant(QString::fromUtf8(l.chave)) : rtl::Variant());
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
            "SEQUENCIAL_TITULO_PAGAR, VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, "
            "CODIGO_BANCO_MODALIDADE, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, "
            "CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, "
            "CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_CONTA, FINALIDADE_DOC, TIPO_CHAVE, "
            "CHAVE_PIX, VALOR_RECEITA_BRUTA_ACUMULADA, PAGAMENTO_FGTS, VALOR_OUTRAS_ENTIDADES, "
            "CODIGO_INDICE) "
            "SELECT KORDA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR, :VALOR, "
            ":MODALIDADE, :DESCRICAO, :BANCO, F.RAZAO_SOCIAL, 'J', F.CGC, :BANCO_FORNECEDOR, "
            "DECODE(:BANCO_FORNECEDOR, NULL, NULL, '0350'), DECODE(:BANCO_FORNECEDOR, NULL, NULL, '2'), "
            "DECODE(:BANCO_FORNECEDOR, NULL, NULL, '0045871'), DECODE(:BANCO_FORNECEDOR, NULL, NULL, '4'), "
            "DECODE(:TIPO_CHAVE, NULL, '1', '01'), DECODE(:TIPO_CHAVE, NULL, '20', '01'), :TIPO_CHAVE, "
            ":CHAVE, 0, 0, 0, 1 "
            "FROM KORDA_FIN.TITULO_PAGAR T JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
            "T.CODIGO_FORNECEDOR WHERE T.NUMERO_TITULO = '1520/2'"),
        p);
}

} // namespace

void fillModalidadeDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO IN (237, 341)");
    run(d, "UPDATE KORDA_FIS.EMPRESA SET TIPO_PESSOA = 'J'");
    run(d, "UPDATE KORDA_MAT.FORNECEDOR SET TIPO_PESSOA = 'J', CODIGO_BANCO = 341, CODIGO_AGENCIA = '0350', "
           "DIGITO_AGENCIA = '2', CONTA_CORRENTE = '0045871', CONTA_CORRENTE_FORNECEDOR = '0045871', "
           "DIGITO_CONTA_CORRENTE = '4', TIPO_CONTA = '1', TIPO_CHAVE = '02', "
           "CHAVE_PIX = 'financeiro@frigosul.com.br' WHERE CODIGO_FORNECEDOR = 101");
    linha(d, {237, "01", "Crédito em Conta Corrente\t", 3000, 237, nullptr, nullptr});
    linha(d, {341, "01", "CRÉDITO EM CONTA CORRENTE NO ITAÚ", 2000, 341, nullptr, nullptr});
    linha(d, {237, "45", "Pix Transferência", 1000, 0, "02", "financeiro@frigosul.com.br"});
    run(d, "UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = VALOR - 6000 WHERE NUMERO_TITULO = '1520/2'");
}

void registerModalidadeDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerTitulosDemoData();
    addDemoDataFiller(fillModalidadeDemoData);
}

} // namespace hostdb
