#pragma once

#include "ImpressaoFixture.h"
#include "module/printing/U_RDprint.h"

#include <QTemporaryDir>

// The fixture of the one-page forms: the base fixture plus company 3, client
// 10's own columns (a company in Mato Grosso do Sul), a printer port in a
// temporary folder (the forms that leave the print manager write there) and
// a preview that prints what it shows.
class EsquemaTest : public ImpressaoTest {
protected:
    void SetUp() override
    {
        ImpressaoTest::SetUp();
        rd.port = porta.filePath(QStringLiteral("LPT1"));
        rd.previewer = [this](std::shared_ptr<const report::Document>, std::function<void()> imprime) {
            ++previews;
            imprime();
        };
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'EMPRESA 3')"));
        exec(QStringLiteral(
            "UPDATE KORDA_FIN.CLIENTE SET RAZAO_SOCIAL = 'FRIGORIFICO CLIENTE LTDA', CGC = '04252011000110', "
            "ENDERECO = 'RUA A', NUMERO = '10', BAIRRO = 'VILA NOVA', CEP = '79000-000', CIDADE = 'CAMPO "
            "GRANDE', "
            "UF = 'MS', INSCRICAO_ESTADUAL = '283441019', TELEFONE = '3321-4455' WHERE CODIGO_CLIENTE = 10"));
    }

    // Sets columns of an invoice.
    void Altera(int seq, const QString& sets)
    {
        exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET %1 WHERE SEQUENCIAL_NOTA_ENTRADA = %2")
                 .arg(sets)
                 .arg(seq));
    }
    QString Numero(int seq)
    {
        return Valor(QStringLiteral(
                         "SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(seq));
    }
    // A carrier.
    void Transportadora(int seq, const QString& nome)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
                 "ENDERECO, NUMERO, CIDADE, UF, INSCRICAO_ESTADUAL) VALUES (%1, '%2', '11222333000181', "
                 "'AV B', '20', 'DOURADOS', 'MS', '28001122')")
                 .arg(seq)
                 .arg(nome));
    }
    // The page text of the last job, one line per row.
    QString Pagina() const { return rd.pages().empty() ? QString() : rd.pageText(1); }

    // The style of the text written at a row and column of the last job.
    charprint::Styles Estilo(int linha, int coluna) const
    {
        if (!rd.pages().empty())
            for (const charprint::Page::Run& r : rd.pages()[0].runs(linha))
                if (coluna >= r.column && coluna < r.column + r.text.size())
                    return r.styles;
        return charprint::Style::Normal;
    }

    QTemporaryDir porta;
    int previews = 0;
};
