#include "tests/nfe_text/NfeFixture.h"

using namespace Qt::StringLiterals;

void NfeTest::run(const std::function<void()>& work)
{
    try {
        work();
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
}

void NfeTest::exec(const QString& sql)
{
    run([&] { banco->Execute(sql); });
}

QString NfeTest::scalar(const QString& sql)
{
    QString valor;
    run([&] {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        q.Open();
        valor = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    });
    return valor;
}

void NfeTest::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    run([&] { banco = hostdb::createDatabase(u":memory:"_s); });
    ASSERT_TRUE(banco);
    if (!DataModule_Library)
        IniciaBiblioteca();
    run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
    db::dialect::setSessionUser(sqlite(), u"DEMO"_s, 100);
    std::vector<rtl::Variant> empresa{rtl::Variant(1)};
    run([&] { db::routines::callRoutine(sqlite(), u"KORDA.PKG_KORDA.SET_EMPRESA"_s, empresa); });
    executorAnterior = DefineExecutaArquivo(
        [this](const QString& verbo, const QString& alvo) { abertos.append(verbo + u' ' + alvo); });
    exec("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (1, 'CASCAVEL', 'PR', "
         "4104808)");
    exec("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (2, 'SÃO PAULO', 'SP', "
         "3550308)");
    exec("INSERT INTO KORDA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('85800-000', 'RUA A', 1)");
    exec("INSERT INTO KORDA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('01001-000', 'PRAÇA DA SÉ', 2)");
    exec(
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
        "INSCRICAO_ESTADUAL, UF,"
        " CIDADE, ENDERECO, NUMERO, BAIRRO, CEP, TELEFONE) VALUES (1, 'KORDA ALIMENTOS LTDA ', 'KORDA',"
        " '04.252.011/0001-10', '90.123.456-7', 'PR', 'CASCAVEL', 'AV. BRASIL', '100', 'CENTRO', '85800-000',"
        " '(45) 3222-1000')");
    exec(
        QString(
            u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR,"
            " VERSAO_XML_NFE, VERSAO_PROCESSO_EMISSAO_NFE, FORMATO_IMPRESSAO_DANFE, EXIBE_VALOR_FRETE_NFE,"
            " EXIBE_PESO_NFE_SAIDA, EXIBE_PESO_NFE_ENTRADA, CASA_DECIMAL_PESO_NFE, PASTA_DESTINO_NFE, IP_NFE,"
            " PORTA_NFE, IMPRIME_DANFE_CONFERENCIA) VALUES (1, 2, 2, '4.00 ', 'KORDA 1.0', 1, 1, 1, 1, 3, "
            "'%1',"
            " ' 10.0.0.5 ', 8080, 0)"_s)
            .arg(pasta.path()));
    exec("INSERT INTO KORDA.CONFIG_KORDA (RECUPERA_IPI) VALUES (1)");
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, CIDADE, TIPO_ENTIDADE, ENDERECO, "
         "NUMERO,"
         " BAIRRO, CEP, TELEFONE, RG_INSCRICAO) VALUES (10, 'Comércio de Peças Ação Ltda', "
         "'12.345.678/0001-95', 'SP',"
         " 'SÃO PAULO', 'J', 'RUA DIREITA', NULL, 'SÉ', '01001-000', '(11) 93456-7890', '110.042.490.114')");
    exec("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE)"
         " VALUES (1, 'COMERCIO DE PECAS ACAO LTDA', '12345678000195', 'SP', 10)");
    exec("INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (1, "
         "'55', 'NF-e')");
    exec("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
         "ID_MODELO_DOCUMENTO_EFD)"
         " VALUES (1, 'COMPRA', 1)");
    exec("INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (1, "
         "'8413.91')");
    exec("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, "
         "ID_CLASSIFICACAO_FISCAL)"
         " VALUES ('M1', 'BOMBA DÁGUA', 'UN', 1)");
    exec("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO)"
         " VALUES (1102, 'E', 'COMPRA PARA COMERCIALIZAÇÃO')");
}

void NfeTest::TearDown()
{
    DefineExecutaArquivo(executorAnterior);
    LibExit();
}

void NfeTest::notaEntrada(int sequencial, int numero, int fornecedor)
{
    exec(
        QString(
            u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " NOTA_ENTRADA, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_IPI, FRETE, DESCONTOS,"
            " DESPESAS_ACESSORIAS, VALOR_TOTAL, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA, TIPO_FRETE,"
            " ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS)"
            " VALUES (%1, 1, %3, %2, '1', TO_DATE('31/03/2014', 'DD/MM/YYYY'), TO_DATE('02/04/2014', "
            "'DD/MM/YYYY'),"
            " 20, 1, 0, 0, 0, 21, 'A', 'M', 1, 'C', 'CAIXA', 12.5, 12, %1, NULL)"_s)
            .arg(sequencial)
            .arg(numero)
            .arg(fornecedor));
    exec(QString(u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                 u"SEQUENCIAL_NOTA_ENTRADA,"
                 " CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
                 " VALUES (%1 * 10 + 1, %1, 1, 1102, 20, 18, 3.6)"_s)
             .arg(sequencial));
    exec(QString(u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                 u"SEQUENCIAL_NOTA_ENTRADA,"
                 " CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
                 " VALUES (%1 * 10 + 2, %1, 2, 1102, 20, 5, 1)"_s)
             .arg(sequencial));
}

void NfeTest::item(int sequencialItem, int sequencialNota, const TItem& v)
{
    exec(
        QString(
            u"INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_UND,"
            " VALOR_UNITARIO_ITEM, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS,"
            " ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE,"
            " VALOR_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, "
            "VALOR_PIS_NFE,"
            " SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE,"
            " REDUCAO_ICMS, DETALHES)"
            " VALUES (%1, %2, 'M1', 1102, 'UN', 2, 2, 10, 20, %3, 3, 20, 18, 3.6, %4, 20, 5, 1,"
            " %5, 20, 1.65, 0.33, %6, 20, 7.6, 1.52, %7, %8)"_s)
            .arg(sequencialItem)
            .arg(sequencialNota)
            .arg(QString::fromUtf8(v.cstIcms), QString::fromUtf8(v.cstIpi), QString::fromUtf8(v.cstPis),
                 QString::fromUtf8(v.cstCofins), QString::fromUtf8(v.reducao),
                 QString::fromUtf8(v.detalhes)));
}

void NfeTest::notaFaturamento(int sequencial, int numero)
{
    if (scalar("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO") == u"0") {
        exec("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, UF_PLACA, NUMERO_LACRE)"
             " VALUES (7, 'ABC-1234', 'PR', NULL)");
        exec("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, "
             "'VENDA')");
        exec("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'ACAO "
             "LTDA', 10)");
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO,"
             " CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL) VALUES (1, 'P1', 'LINGUIÇA', 'KG', 1)");
    }
    exec(QString(
             u"INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE,"
             " CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO, DATA_SAIDA,"
             " TOTAL_PRODUTOS, VALOR_TOTAL, TIPO_FRETE, ID_NOTA_FISCAL) VALUES (%1, 1, %2, '1', 1, 7, 1,"
             " TO_DATE('31/03/2014', 'DD/MM/YYYY'), TO_DATE('31/03/2014', 'DD/MM/YYYY'), 50, 50, 'C', %1)"_s)
             .arg(sequencial)
             .arg(numero));
    exec(
        QString(u"INSERT INTO KORDA_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA,"
                " CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO)"
                " VALUES (%1, %1, 1, 5101, 50, 12, 6)"_s)
            .arg(sequencial));
    exec(QString(
             u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA,"
             " SEQUENCIAL_PRODUTO, CODIGO_NATUREZA_OPERACAO, TIPO_UNIDADE, QUANTIDADE, PESO, VALOR_UNITARIO,"
             " SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE)"
             " VALUES (%1, %1, 1, 5101, 'P', 5, 5, 10, '000', 50, 12, 6)"_s)
             .arg(sequencial));
}

void NfeTest::gera(const TNronf& notas, const QString& tpnf, double nfini, int funcaoEmissor)
{
    TF_NFe form;
    form.gerarNFe(notas, int(notas.size()), tpnf, nfini, funcaoEmissor);
}

QStringList NfeTest::arquivos() const
{
    return QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
}

QByteArray NfeTest::conteudo(const QString& nome) const
{
    QFile f(QDir(pasta.path()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
