/*
 * Makes company 1 ready to send NF-e: its parameters, tax data and recipient are completed, and a
 * window is created whose component uses a freshly written signing certificate. Tests add notes
 * with NotaComItem, act on `tela` and read the outcome from the database, the XML folder or the
 * log. Derived fixtures must run this SetUp before adding notes.
 */
#pragma once

#include "NativoFixture.h"

#include "fakes/sefaz/SigningCertificate.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include <QFile>
#include <QLabel>

#include <vector>

// Company 1's NF-e in typing, each with one item, sent through the NF-e
// component with the company's signing certificate; the pauses recorded.
class EnvioNFeNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        NativoTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', IDENTIFICACAO_AMBIENTE_NFE = 2, "
            "VERSAO_PROCEDIMENTO = 'KORDA 1.0' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 4106902 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = 'SP' WHERE ID_ENTIDADE = 50"));
        pfx = pasta.filePath(QStringLiteral("empresa.pfx"));
        ASSERT_TRUE(fakes::writeSigningCertificate(pfx, QStringLiteral("s3nha")));
        tela = Tela();
        tela->spdNFe().certificatePath = pfx;
        tela->spdNFe().certificatePassword = QStringLiteral("s3nha");
        tela->spdNFe().recipientXmlFolder = pasta.filePath(QStringLiteral("xml"));
        // Records the requested pauses instead of waiting for them, so tests run at once and can
        // still check the delays.
        tela->aguardar = [this](int ms) { pausas.push_back(ms); };
        tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    }
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up still exists.
        tela.reset();
        NativoTest::TearDown();
    }

    // A complete sale: every field the authority's schema asks for, with one
    // item of 10 kg taxed at 18 %.
    void NotaComItem(int id, int numero, const QString& situacao = QStringLiteral("D"))
    {
        // The note's row and its item must exist before the two updates, which would otherwise
        // match no rows. The amounts agree with each other: 18 % of the base 125 is 22.5, the same
        // in the note and in its single item.
        Nota(id, situacao, numero);
        teste::vendaComUmItem(*banco, id);
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/12/2026 08:00:00', "
                            "'DD/MM/YYYY HH24:MI:SS'), TOTAL_PRODUTOS = 125, VALOR_TOTAL = 125, "
                            "BASE_CALCULO_ICMS = 125, VALOR_ICMS = 22.5, MODALIDADE_FRETE = 9 "
                            "WHERE ID_NOTA_FISCAL = %1")
                 .arg(id));
        exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET NCM = '02013000', BASE_CALCULO_ICMS = 125, "
                            "ALIQUOTA_ICMS = 18, VALOR_ICMS = 22.5, MODALIDADE_ICMS = 3, CST_PIS = '07', "
                            "CST_COFINS = '07' WHERE ID_NOTA_FISCAL = %1")
                 .arg(id));
    }
    db::Query& Seleciona(std::initializer_list<int> ids)
    {
        // Cleared first, so ids from an earlier selection do not stay in the clause. Closing and
        // reopening makes the query read the new list. The reference returned belongs to the
        // window and is good only while `tela` lives.
        LimpaClausulaIn(1);
        for (int id : ids)
            InsereClausulaIn(1, rtl::Variant(id));
        db::Query& selecao = tela->nucleo().Q_NFeSelecionada();
        selecao.Close();
        selecao.Open();
        return selecao;
    }
    QString Campo(const QString& campo, int id)
    {
        // `campo` is pasted into the SQL as it is, so an expression such as NVL(...) or
        // TO_CHAR(...) works as well as a column name.
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %2")
                         .arg(campo)
                         .arg(id));
    }
    QString ArquivoXml(int numero)
    {
        // Named after the access key plus "-nfe.xml"; an empty result means the file is absent or
        // cannot be opened.
        QFile f(QDir(tela->spdNFe().xmlFolder()).filePath(Chave(numero) + QStringLiteral("-nfe.xml")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList Log(const QColor& cor = QColor())
    {
        QStringList linhas;
        // With no colour given, QColor() is invalid and the whole log is returned.
        for (const TLinhaLogEdoc& l : tela->nucleo().log())
            if (!cor.isValid() || l.cor == cor)
                linhas << l.texto;
        return linhas;
    }

    std::unique_ptr<TF_eDoc_Nativo> tela;
    QString pfx;
    std::vector<int> pausas;
};
