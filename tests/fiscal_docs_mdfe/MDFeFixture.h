/*
 * Adds MDF-e data and shortcuts to the CT-e fixture, for tests that work on real rows of the
 * database. SetUp inserts the two cities, MDFe() writes the main row, and Veiculo and Documento
 * hang vehicles and documents on it by its id. ChaveMDFe rebuilds the key that MDFe() stored, so a
 * test can name a document to the service without reading it back. CampoMDFe reads a row's result
 * and TX2 returns the generated text.
 */
#pragma once

#include "tests/fiscal_docs_cte/CTeFixture.h"
#include "tests/fiscal_docs_mdfe/MDFeDocumentoSql.h"

#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2.h"

#include <QStringList>

// Company 1's own MDF-e: closed rows of the MDF-e table with the issuer's
// data the TX2 reads, a traction vehicle, and two unloading cities.
class MDFeTest : public CTeTest {
protected:
    // Ids 1 and 2 are the values Documento takes as `cidade`. City 1 has the same municipality
    // code, 3170206, that MDFe() gives the issuer.
    void SetUp() override
    {
        CTeTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (1, 'UBERLANDIA', 'MG', 3170206)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (2, 'CAMPINAS', 'SP', 3509502)"));
    }

    // The access key of company 1's MDF-e (model 58, state 31).
    static QString ChaveMDFe(int numero, int serie = 1)
    {
        // The parts are 22, 3, 9 and 10 characters, 44 in all. Number 5801 of series 1 puts "001"
        // and "000005801" in the middle. The last digit, 0, is the one MDFe() stores in
        // CHAVE_ACESSO_DIGITO.
        return QStringLiteral("3125121234567800019958") + QString::number(serie).rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1000000010");
    }

    // The key is built with the default series, which matches the SERIE 1 in the row. A `romaneio`
    // of 0 is stored as NULL, meaning no load list. The totals are fixed at 0 CT-e and 2 NF-e
    // whatever Documento adds later.
    void MDFe(int id, const QString& situacao, int numero, int romaneio = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
                 "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, "
                 "TIPO_AMBIENTE, "
                 "TIPO_EMITENTE, TIPO_TRANSPORTADOR, MODALIDADE_TRANSPORTE, DATA_EMISSAO, FORMA_EMISSAO, "
                 "PROCESSO_EMISSAO, PROCESSO_EMISSAO_VERSAO, UF_CARREGAMENTO_INICIAL, "
                 "UF_DESCARREGAMENTO_FINAL, "
                 "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, "
                 "EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO, EMITENTE_CEP, TOTAL_QUANTIDADE_CTE, "
                 "TOTAL_QUANTIDADE_NFE, TOTAL_VALOR_MERCADORIA_TRANSP, TOTAL_UNIDADE_MEDIDA_CARGA, "
                 "TOTAL_PESO_BRUTO_CARGA, TIPO_CARGA, RNTRC, SEQUENCIAL_ROMANEIO, USUARIO_CRIACAO) "
                 "VALUES (%1, 1, '%2', 'F', '58', 1, %3, '%4', 0, 2, 2, 'ETC', 1, "
                 "TO_DATE('15/12/2026 08:30:00', 'DD/MM/YYYY HH24:MI:SS'), 1, 0, '4.0', 'MG', 'SP', 60, "
                 "'12345678000199', 'MATRIZ', 'MG', 31, 3170206, '38400-100', 0, 2, 15000.5, '01', 1000, 5, "
                 "'123456', %5, 'DEMO')")
                 .arg(id)
                 .arg(situacao)
                 .arg(numero)
                 .arg(ChaveMDFe(numero))
                 .arg(romaneio == 0 ? QStringLiteral("NULL") : QString::number(romaneio)));
    }
    // `ordem` also ends the plate, so vehicle 1 gets ABC1D21, and one digit keeps it at seven
    // characters. The owner's columns are filled in every case; `outroProprietario` changes only
    // the flag.
    void Veiculo(int id, int idMdfe, int ordem, const QString& codigo, int outroProprietario = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO, PLACA, "
                 "TARA, CAPACIDADEKG, OUTRO_PROPRIETARIO, PROPRIETARIO_TIPO, PROPRIETARIO_CPF_CNPJ, "
                 "PROPRIETARIO_RNTC, PROPRIETARIO_NOME, PROPRIETARIO_UF, TIPO_RODADO, "
                 "TIPO_CARROCERIA, UF) VALUES (%1, %2, %3, '%4', 'ABC1D2%3', 8000, 30000, %5, 'J', "
                 "'99888777000166', '4567', 'DONO LTDA', 'GO', '03', '02', 'MG')")
                 .arg(id)
                 .arg(idMdfe)
                 .arg(ordem)
                 .arg(codigo)
                 .arg(outroProprietario));
    }
    // A document of the MDF-e unloaded in city 1 or 2 (kind 1 CT-e, 3 NF-e by key).
    void Documento(int id, int idMdfe, int tipo, int cidade, const QString& chave)
    {
        exec(teste::documentoMDFe(id, idMdfe, tipo, cidade, chave));
    }
    // Note `codigo` in force from a day before the server's date (or, with
    // `vigente` false, from a day after it).
    void NotaTecnica(int id, const QString& codigo, double versao, bool vigente = true)
    {
        exec(QStringLiteral("INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, "
                            "CODIGO_TECNICO, VERSAO, DATA_VIGENCIA) VALUES (%1, '%2', %3, SYSDATE %4 1)")
                 .arg(id)
                 .arg(codigo)
                 .arg(versao)
                 .arg(vigente ? QStringLiteral("-") : QStringLiteral("+")));
    }
    // `coluna` goes into the SELECT as text, so an expression such as a TO_CHAR of a date column
    // works as well as a plain name.
    QString CampoMDFe(int id, const QString& coluna)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_FIS.MDFE WHERE ID_MDFE = %2").arg(coluna).arg(id));
    }
    // The text of an MDF-e as the web-API manager builds it.
    QStringList TX2(int id, double lote = 1)
    {
        // The form is never shown; it only supplies the core object the generator needs. The
        // generator is given just the id and leaves its lines in m.MDFe.
        TF_eDoc f(banco.get());
        TGeradorTX2MDFe gerador(f.nucleo(), {});
        TMDFe m;
        m.id_mdfe = id;
        gerador.gerarTX2MDFe(m, lote);
        return m.MDFe;
    }
};
