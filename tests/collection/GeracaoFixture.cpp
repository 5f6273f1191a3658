#include "tests/collection/GeracaoFixture.h"

#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "hostdb/HostDb.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

void GeracaoTest::SetUp()
{
    // The component writes each new boleto into the system's temporary
    // folder: the test processes keep theirs apart from everyone's.
    static QTemporaryDir pasta;
    qputenv("TMPDIR", QFile::encodeName(pasta.path()));
    try {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString();
    }
    DefineBancoDadosRotinas(banco.get());
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("FATURAMENTO"));
    m_executorAnterior = DefineExecutaArquivo(
        [this](const QString& verbo, const QString& arquivo) { executados << verbo + u' ' + arquivo; });

    exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, "
                        "BAIRRO, CEP, CIDADE, UF) VALUES (1, 'FRIGORIFICO KORDA S/A', '01.234.567/0001-89', "
                        "'AV. INDUSTRIAL', '500', 'DISTRITO', '79100-000', 'CAMPO GRANDE', 'MS')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5, 'DOURADOS', 'MS')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (40, 'CLIENTE')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 40, 'FI', 'financeiro@bomboi.com.br')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ENDERECO, NUMERO, "
        "BAIRRO, CEP, ID_ENTIDADE, ENDERECO_COBRANCA, NUMERO_COBRANCA, BAIRRO_COBRANCA, CEP_COBRANCA, "
        "ID_CIDADE_COBRANCA) VALUES (77, 'FRIGORIFICO BOM BOI LTDA', '12.345.678/0001-95', 'J', 'RUA A', "
        "'1', "
        "'CENTRO', '79000-000', 40, 'RUA DAS FLORES', '10', 'JARDIM', '79800-100', 5)"));
    exec(QStringLiteral("INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
                        "VALUES (1, 'boletos@korda.com.br')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (5, 1, 'Boleto', 'Segue o boleto')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO) "
        "VALUES (1, 1, 5)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_FIN.CARTEIRA (CODIGO_CARTEIRA, CARTEIRA_IMPRESSAO, ESPECIE_BOLETO, "
                       "DIAS_PROTESTO, TIPO_COBRANCA) VALUES ('09', '09', 'DM', 0, 0)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                        "CODIGO_CARTEIRA) VALUES (1, 'COBRANÇA BANCÁRIA', 'CO', '09')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
                        "TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (237, 'BRADESCO', 20, 'C', 0)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, "
                        "DIGITO_AGENCIA) VALUES (20, 237, '3391', '5')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, "
        "DIGITO, NOME, CODIGO_CEDENTE, DIGITO_CEDENTE, NUMERO_BOLETO) VALUES (20, 20, '22045', '7', "
        "'COBRANCA BRADESCO', '22045', '7', 0)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "CODIGO_CLIENTE) VALUES (9, 1, 123, 77)"));
    titulo(501, 1000);
    titulo(502, 250);
    chaves(9, {9});
}

void GeracaoTest::TearDown()
{
    // The e-mail composer creates the search dialog it offers on first use:
    // freed with the test, while the application object still exists.
    AplicacaoModulo().LiberaTudo();
    DefineExecutaArquivo(m_executorAnterior);
    DefineBancoDadosRotinas(nullptr);
}

void GeracaoTest::exec(const QString& sql)
{
    try {
        banco->Execute(sql);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.text().toStdString();
    }
}

rtl::Variant GeracaoTest::valor(const QString& sql)
{
    db::Query q(banco.get());
    q.SQL.SetText(sql);
    q.Open();
    return q.Eof() ? rtl::Variant() : q.Fields(0).Value();
}

QStringList GeracaoTest::linhas(const QString& sql)
{
    db::Query q(banco.get());
    q.SQL.SetText(sql);
    q.Open();
    QStringList l;
    for (; !q.Eof(); q.Next())
        l << q.Fields(0).AsString();
    return l;
}

void GeracaoTest::titulo(int sequencial, double valorTitulo, const QString& extras)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                        "ID_ESPECIE_COBRANCA, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, VALOR, "
                        "DATA_EMISSAO, DATA_VENCIMENTO, CODIGO_BANCO) VALUES (%1, '123/%1', 1, 77, 1, 1, %2, "
                        "TO_DATE('02/03/2026', 'DD/MM/YYYY'), TO_DATE('01/04/2026', 'DD/MM/YYYY'), 237)")
             .arg(sequencial)
             .arg(valorTitulo));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                        "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 9)")
             .arg(sequencial));
    if (!extras.isEmpty())
        exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                 .arg(extras)
                 .arg(sequencial));
}

void GeracaoTest::chaves(int chave, const QList<int>& valores)
{
    exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1").arg(chave));
    for (int v : valores)
        exec(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (%1, %2)")
                 .arg(chave)
                 .arg(v));
}

void GeracaoTest::gravado(int id, int tituloGravado, const QByteArray& pdf)
{
    db::Params p;
    p.CreateParam(QStringLiteral("ID")).SetAsFloat(id);
    p.CreateParam(QStringLiteral("T")).SetAsFloat(tituloGravado);
    p.CreateParam(QStringLiteral("B")).SetAsBlob(pdf);
    banco->Execute(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                                  "SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) "
                                  "VALUES (:ID, :T, 'gravado' || :ID || '.pdf', :B, SYSDATE - 1)"),
                   p);
}
