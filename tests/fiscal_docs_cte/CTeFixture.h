/*
 * Gives the CT-e tests a company ready to issue and short helpers to insert CT-e rows, read their
 * columns back and take apart the text sent to the service. The rows agree with each other: issuer
 * entity 60, the CNPJ and the access key all belong to company 1, so a test usually needs just an
 * id, a situation and a number. SetUp has to run before the helpers, because the CT-e rows refer
 * to what it inserts.
 */
#pragma once

#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"

#include "hostdb/standins/CteStandIns.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"

#include "platform/report/Document.h"
#include "platform/report/testing/PageTexts.h"

#include <QStringList>

#include <variant>

class CTeTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 1"));
        // Category 1 is the one CTe() uses; category 2 differs in being marked for manual
        // documents.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) "
            "VALUES (1, 'FRETE', 0)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) "
            "VALUES (2, 'MANUAL', 1)"));
        // The company as the CT-e's issuer entity.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (60, 600, 'MATRIZ', '12.345.678/0001-99')"));
    }
    void TearDown() override
    {
        // The recorded calls are tied to the database handle, so they are cleared while the base
        // still has the database open.
        hostdb::clearCteCalls(static_cast<sqlite3*>(banco->Handle()));
        GerenciadorTest::TearDown();
    }

    // The access key of company 1's CT-e (model 57, state 31).
    static QString ChaveCTe(int numero, int serie = 1)
    {
        // Series and number are padded with zeros to 3 and 9 digits, which gives 44 digits in all:
        // ChaveCTe(10) has 001 and 000000010 in the middle. The rest is fixed, so two CT-e need a
        // different series or number to have different keys. Padding does not shorten, so a longer
        // value would make the key too long.
        return QStringLiteral("3125121234567800019957") + QString::number(serie).rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1000000010");
    }

    void CTe(int id, const QString& situacao, int numero, const QString& versao = QStringLiteral("3.00"),
             int serie = 1)
    {
        // Inserts a closed CT-e with its key built from the same number and series, which lets the
        // service's documents be matched to it. Each arg call fills the lowest marker left, so the
        // calls follow the marker numbers and not the column order: %4, the series, stands before
        // %3, the number. Texts are placed between quotes as they are and must hold no apostrophe.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ID_CATEGORIA_CTE, "
                 "MODELO_DOCUMENTO_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
                 "TIPO_AMBIENTE, TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, "
                 "EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, REMETENTE_CNPJ, REMETENTE_RAZAO_SOCIAL, "
                 "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, "
                 "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA, CIDADE_INI_UF, EMITENTE_ID_ENTIDADE) "
                 "VALUES (%1, 1, '%2', 1, 1, '57', 'CTE', %4, %3, '%5', '%6', 1, 0, 0, 1, "
                 "TO_DATE('15/12/2026 08:30:00', 'DD/MM/YYYY HH24:MI:SS'), 5353, '12345678000199', 'MATRIZ', "
                 "'MG', '11222333000144', 'REMETENTE SA', '55666777000188', 'DESTINO LTDA', 0, 50, 1500.5, "
                 "30000, 'MG', 60)")
                 .arg(id)
                 .arg(situacao)
                 .arg(numero)
                 .arg(serie)
                 .arg(ChaveCTe(numero, serie))
                 .arg(versao));
    }
    void Veiculo(int id, int idCte, const QString& placa, const QString& capacidade = QStringLiteral("20000"),
                 const QString& uf = QStringLiteral("MG"))
    {
        // The capacity is a text but goes into the SQL without quotes, so it must be a number; a
        // test passes seven digits to break the limit of six.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, "
                            "CAPACIDADE_KG, UF, TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) "
                            "VALUES (%1, %2, '%3', %4, '%5', 'P', '03')")
                 .arg(id)
                 .arg(idCte)
                 .arg(placa, capacidade, uf));
    }
    void Motorista(int id, int idCte, const QString& nome)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) "
                            "VALUES (%1, %2, '%3', '123.456.789-01')")
                 .arg(id)
                 .arg(idCte)
                 .arg(nome));
    }
    QString CampoCTe(int id, const QString& coluna)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_FIS.CTE WHERE ID_CTE = %2").arg(coluna).arg(id));
    }
    // Gives the recorded calls in order, each as name and arguments, such as "CANCELAR_CTE 10 G".
    QStringList ChamadasCTe() { return hostdb::cteCalls(static_cast<sqlite3*>(banco->Handle())); }

    // The lines of one group: between "incluir<grupo>" and "salvar<grupo>", for each time it is written.
    static QList<QStringList> Grupos(const QStringList& tx2, const QString& grupo)
    {
        // The lines incluirX, a, salvarX, b, incluirX, c give two groups, [a] and [c]; b is
        // dropped because no group is open. A group that is never written gives an empty list.
        QList<QStringList> r;
        QStringList* atual = nullptr;
        for (const QString& l : tx2) {
            if (l == QStringLiteral("incluir") + grupo) {
                r.append(QStringList());
                // The pointer is taken again after each append, since growing the list may move
                // its elements.
                atual = &r.last();
            } else if (l == QStringLiteral("salvar") + grupo) {
                atual = nullptr;
            } else if (atual) {
                atual->append(l);
            }
        }
        return r;
    }
};
