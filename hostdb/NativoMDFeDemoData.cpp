/*
 * Writes manifests (MDF-e) of branch 7 with the rows below them: loading place, vehicle, driver
 * and carried document. The insert takes a small struct, so that further manifests can be made
 * with other numbers, loads and notes, while the branch, the truck and the route are fixed in the
 * SQL. The filler uses it for one manifest, after preparing the state and city.
 */
#include "hostdb/NativoMDFeDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/rtl/CheckDigits.h"

namespace hostdb {

// Built like chaveDemoNativo, but with model 58 and with the id as numeric code: number 7201 and
// id 9201 give 000007201, then 1, then 00009201, then the check digit. An id of more than eight
// digits would make the key too long.
QString chaveDemoMDFeNativo(int numero, int id)
{
    const QString chave = QStringLiteral("4126121234567800027658001") +
                          QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                          QString::number(id).rightJustified(8, u'0');
    return chave + rtl::modulo11(chave, 9, false);
}

// The rows for place, vehicle and driver reuse the manifest's id as their own, so a manifest can
// have one of each. A `romaneio` of 0 is stored as NULL, not as a reference to a load list 0.
void insereMDFeDemoNativo(db::Database& d, const TMDFeDemoNativo& m)
{
    // Its last character is the check digit, which is also stored in a column of its own.
    const QString chave = chaveDemoMDFeNativo(m.numero, m.id);
    run(d,
        "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
        "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, TIPO_AMBIENTE, "
        "TIPO_EMITENTE, TIPO_TRANSPORTADOR, MODALIDADE_TRANSPORTE, DATA_EMISSAO, FORMA_EMISSAO, "
        "PROCESSO_EMISSAO, PROCESSO_EMISSAO_VERSAO, UF_CARREGAMENTO_INICIAL, UF_DESCARREGAMENTO_FINAL, "
        "EMITENTE_CNPJ, EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, EMITENTE_NOME_FANTASIA, "
        "EMITENTE_ENDERECO, EMITENTE_ENDERECO_NUMERO, EMITENTE_BAIRRO, EMITENTE_CEP, EMITENTE_FONE, "
        "EMITENTE_UF, EMITENTE_UF_CODIGO_IBGE, "
        "EMITENTE_MUNICIPIO_CODIGO, EMITENTE_MUNICIPIO_NOME, TOTAL_QUANTIDADE_NFE, "
        "TOTAL_VALOR_MERCADORIA_TRANSP, TOTAL_UNIDADE_MEDIDA_CARGA, TOTAL_PESO_BRUTO_CARGA, "
        "SEQUENCIAL_ROMANEIO, USUARIO_CRIACAO) "
        "VALUES (:id, 7, 'D', 'F', '58', 1, :numero, :chave, :digito, 2, 2, 'ETC', 1, SYSDATE, 1, 0, "
        "'KORDA 1.0', 'PR', 'PR', '12345678000276', '9044016688', 'Korda Demonstração - Filial Curitiba', "
        "'Korda Curitiba', 'Rua XV de Novembro', '1500', 'Centro', '80020-310', '4133221100', 'PR', 41, "
        "4106902, 'Curitiba', 1, :valor, '01', :peso, :romaneio, 'DEMO')",
        {m.id, m.numero, chave, chave.right(1), m.valorCarga, m.pesoCarga,
         m.romaneio ? rtl::Variant(m.romaneio) : rtl::Variant()});
    // Loaded in Curitiba on the branch's truck, driven by its driver.
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_LOCAL_CARREGAMENTO (ID_MDFE_LOCAL_CARREGAMENTO, ID_MDFE, "
        "MUNICIPIO_CODIGO, MUNICIPIO_NOME) VALUES (:local, :id, 4106902, 'Curitiba')",
        {m.id, m.id});
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO, PLACA, TARA, "
        "CAPACIDADEKG, CAPACIDADEM3, TIPO_RODADO, TIPO_CARROCERIA, UF) VALUES (:veiculo, :id, 1, 'T01', "
        "'KRD7C01', 9800, 27000, 90, '03', '02', 'PR')",
        {m.id, m.id});
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, NOME, CPF) VALUES (:motorista, "
        ":id, 'João Demonstração', '98765432100')",
        {m.id, m.id});
    // The key is copied from the note's row, so the two can't differ. If `idNotaFiscal` doesn't
    // exist, the SELECT yields nothing and the manifest is left without a document, though its
    // total says 1. The row's id is the manifest's times 10 plus 1, 92011 for 9201.
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
        "MUNICIPIO_DESCARREGAMENTO_ID, ID_NOTA_FISCAL, CHAVE_ACESSO) SELECT :documento, :id, 3, 4106902, "
        "ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :nota",
        {m.id * 10 + 1, m.id, m.idNotaFiscal});
}

void fillNativoMDFeDemoData(db::Database& d)
{
    d.Execute(QStringLiteral("UPDATE KORDA_MAT.ESTADO SET FUSO_HORARIO = '-03:00' WHERE UF = 'PR'"));
    // The city's id is its IBGE code, the same 4106902 that the manifest's rows use.
    d.Execute(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                             "VALUES (4106902, 'CURITIBA', 'PR', 4106902)"));
    // The fields go by position: id, number, value, weight, load list, note. Value and weight are
    // both doubles, so the compiler wouldn't notice a swap.
    insereMDFeDemoNativo(d, {DemoMDFeNativo, 7201, 3480, 180, 0, 9101});
}

// Adds no other filler, so the one that inserts branch 7 and NF-e 9101 has to be registered before
// it.
void registerNativoMDFeDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillNativoMDFeDemoData);
}

} // namespace hostdb
