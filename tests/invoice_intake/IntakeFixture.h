#pragma once

#include "fakes/sefaz/FakeSefaz.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/ImportacaoXmlDemoData.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/Ex_Nota_Entrada.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(u" | "_s).toStdString() << ']';
}
QT_END_NAMESPACE

// The demo database handed over by the host (user DEMO in company 1), the
// workspace shown on its "Importação XML" tab, the document components of
// the company pointed at a loopback authority, and company 1's
// document-manager login complete.
class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(sqlite(), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(sqlite(), QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        hook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
        for (const char* arquivo : {"nfeConfig.ini", "cteConfig.ini"}) {
            QSettings ini(pasta.filePath(QString::fromUtf8(arquivo)), QSettings::IniFormat);
            ini.setValue(u"Servico/Url"_s, sefaz.url().toString());
            ini.setValue(u"Servico/TimeoutMs"_s, 3000);
        }
        DefinePastaConfiguracaoComponentes(pasta.path());
        // The fixture's login of company 1 replaces the demo's.
        exec(u"DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"_s);
        exec(
            u"INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, "
            u"XML_SENHA, EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) "
            u"VALUES (1, '127.0.0.1', '8091', '7', 'admin', 's3nh@Secreta', '|', 2)"_s);
        exec(u"UPDATE KORDA_MAT.ESTADO SET FUSO_HORARIO = '-04:00' WHERE UF = "
             u"(SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)"_s);
    }

    void TearDown() override
    {
        delete F_Nota_Entrada_Novo;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinePastaConfiguracaoComponentes(QString());
        ui::Application::setExceptionHook(hook);
        LibExit();
    }

    sqlite3* sqlite() const { return static_cast<sqlite3*>(banco->Handle()); }

    void exec(const QString& sql, std::initializer_list<rtl::Variant> valores = {})
    {
        db::Params p;
        p.ParseSQL(sql);
        int i = 0;
        for (const rtl::Variant& v : valores)
            p[i++].SetValue(v);
        banco->Execute(sql, p);
    }

    QString scalar(const QString& sql, std::initializer_list<rtl::Variant> valores = {})
    {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        int i = 0;
        for (const rtl::Variant& v : valores)
            q.Params[i++].SetValue(v);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }

    // The demo's documents by number.
    static QString Chave(int numero, bool cte = false)
    {
        return hostdb::chaveDemoImportacaoXml(cte ? u"33000167000101"_s : CnpjDemo(numero), cte ? 57 : 55,
                                              numero);
    }
    static QString CnpjDemo(int numero)
    {
        switch (numero) {
        case 30101:
        case 30105:
        case 30104:
            return u"60746948000112"_s;
        case 30102:
        case 30106:
            return u"45543915000181"_s;
        case 30103:
            return u"02558157000162"_s;
        default:
            return u"11111111000191"_s;
        }
    }

    // The workspace shown on the intake tab, its list read.
    TF_Nota_Entrada_Novo& Abre()
    {
        F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
        F_Nota_Entrada_Novo->show();
        QApplication::processEvents();
        F_Nota_Entrada_Novo->pgPrincipal->setActivePage(F_Nota_Entrada_Novo->tsImportacaoXML);
        F_Nota_Entrada_Novo->pgPrincipalChange(F_Nota_Entrada_Novo->pgPrincipal);
        return *F_Nota_Entrada_Novo;
    }

    // A column of the list, in list order.
    static QStringList Coluna(TF_Nota_Entrada_Novo& ws, const QString& campo)
    {
        QStringList r;
        ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->valueAt(i, campo).toString();
        return r;
    }

    // The grid row of a key, -1 when not listed.
    static int Linha(TF_Nota_Entrada_Novo& ws, const QString& chave)
    {
        return int(Coluna(ws, u"CHAVE"_s).indexOf(chave));
    }

    // Ticks a row's selection as the user does it.
    static void Marca(TF_Nota_Entrada_Novo& ws, const QString& chave, bool marcado = true)
    {
        ui::DatasetModel* m = ws.grd_ImportacaoXml->model();
        const int linha = Linha(ws, chave);
        ASSERT_GE(linha, 0) << chave.toStdString();
        m->setData(m->index(linha, 0), marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    static QStringList Log(TF_Nota_Entrada_Novo& ws)
    {
        return ws.redtResultado->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

    // The colour of the log line holding the text.
    static QString CorDoLog(TF_Nota_Entrada_Novo& ws, const QString& texto)
    {
        const QString html = ws.redtResultado->document()->toHtml();
        const qsizetype i = html.indexOf(texto.toHtmlEscaped());
        if (i < 0)
            return u"<ausente>"_s;
        const qsizetype cor = html.lastIndexOf(u"color:"_s, i);
        return cor < 0 ? QString() : html.mid(cor + 6, 7);
    }

    QTemporaryDir pasta;
    fakes::FakeSefaz sefaz;
    std::unique_ptr<db::Database> banco;
    ui::Application::ExceptionHook hook;
    QStringList errors;
};
