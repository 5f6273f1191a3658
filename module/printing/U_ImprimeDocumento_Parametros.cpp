// The run-time parameter editors of the templates dialog, their searches
// and the values they give the template's queries.
#include "module/printing/U_ImprimeDocumento.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// CriaParametro stores the parameter's ORDEM under this property name, and AtualizaListas reads it
// back as the number a list is stored under.
constexpr char TagProperty[] = "Tag";

// The lines of a list editor, each one item; empty lines are no items.
QStringList itensLista(const QPlainTextEdit& lista)
{
    QStringList itens;
    // Carriage returns are dropped before the test for emptiness, so the text "A\r\n\r\nB" gives
    // the two items A and B.
    for (QString linha : lista.toPlainText().split(u'\n')) {
        linha.remove(u'\r');
        if (!linha.isEmpty())
            itens << linha;
    }
    return itens;
}

// Falls back to 768 when there is no primary screen; with that value CriaParametro lets the window
// grow to 698 pixels at most.
int alturaTela()
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry().height() : 768;
}

// Quotes a column name as an SQL identifier, which keeps its case and special characters; an inner
// quote is doubled, so A"B becomes "A""B".
QString aspas(QString nome)
{
    return u'"' + nome.replace(u'"', u"\"\""_s) + u'"';
}

} // namespace

QWidget* TF_ImprimeDocumento::Editor(const QString& NOME) const
{
    // Looks only at the panel's direct children and accepts only line and plain text editors, so
    // the labels and search buttons of a parameter are passed over. With two editors of the same
    // name the first one created wins.
    for (QObject* filho : gbParametros->children()) {
        auto* w = qobject_cast<QWidget*>(filho);
        if (w && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) &&
            w->objectName().compare(NOME, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

void TF_ImprimeDocumento::LimpaParametros()
{
    // The list is a copy, so deleting the widgets does not disturb the loop as it would when
    // walking children() itself.
    const QList<QWidget*> filhos = gbParametros->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : filhos)
        delete w;
    gbParametros->setProperty("Montado", false);
    // These heights are the starting point that CriaParametro adds to, so they must be restored
    // before another template's editors are built.
    gbParametros->setFixedHeight(25);
    resize(width(), 145);
    lblDocumento->setText(u"<Nenhum>"_s);
}

void TF_ImprimeDocumento::MontaParametros()
{
    qryParametros.Close();
    // The panel is built from NovoDocumento while SqlPesquisa looks searches up by
    // AntigoDocumento, so both must name the same template by the time a search or a description
    // runs.
    qryParametros.ParamByName(u"ID_MODELO_DOCUMENTO"_s).SetAsString(NovoDocumento.trimmed());
    qryParametros.Open();
    // Running vertical offset, advanced by CriaParametro through its reference parameter; it
    // starts at 0 for the first row.
    int deslocamento = 0;
    for (; !qryParametros.Eof(); qryParametros.Next())
        CriaParametro(qryParametros.FieldByName(u"NOME"_s).AsString().trimmed(),
                      qryParametros.FieldByName(u"LABEL"_s).AsString(),
                      qryParametros.FieldByName(u"TIPO"_s).AsString(),
                      qryParametros.FieldByName(u"VALOR_DEFAULT"_s).AsString(),
                      int(qryParametros.FieldByName(u"TAMANHO"_s).AsFloat()),
                      int(qryParametros.FieldByName(u"ORDEM"_s).AsFloat()),
                      qryParametros.FieldByName(u"PESQUISA_DESCRICAO"_s).AsFloat() == 1, deslocamento);
    qryParametros.Close();
    gbParametros->setProperty("Montado", true);
}

void TF_ImprimeDocumento::CriaParametro(const QString& NOME, const QString& LABEL, const QString& TIPO,
                                        const QString& VALOR_DEFAULT, int TAMANHO, int ORDEM, bool Pesquisa,
                                        int& Deslocamento)
{
    // The panel grows in any case, but the window follows only while it stays 70 pixels below the
    // available screen height.
    auto cresce = [this](int pixels) {
        gbParametros->setFixedHeight(gbParametros->height() + pixels);
        if (height() + pixels <= alturaTela() - 70)
            resize(width(), height() + pixels);
    };
    // Lays out one row. For a text, a list and another text parameter the editors start at 25, 50
    // and 100, and the panel goes from 25 to 50, 103 and 128 pixels high.
    cresce(25);
    auto* rotulo = ui::create<QLabel>(gbParametros, u"lbl"_s + NOME);
    rotulo->setText(LABEL);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setGeometry(2, Deslocamento + 28, 100, 17);
    rotulo->show();

    const QString tipo = TIPO.toUpper();
    const int topo = Deslocamento + 25;
    const int largura = TAMANHO > 0 ? TAMANHO : 100;
    QWidget* editor = nullptr;
    bool lista = false;
    // A type that matches none of the branches gets its label and takes up a row but has no
    // editor, so Editor returns nullptr for its name.
    if (tipo == u"CARACTER" || tipo == u"NUMÉRICO") {
        auto* texto = ui::create<QLineEdit>(gbParametros, NOME);
        texto->setText(VALOR_DEFAULT);
        editor = texto;
        editor->setGeometry(104, topo, largura, 21);
    } else if (tipo == u"DATA") {
        auto* data = ui::create<ui::DateEdit>(gbParametros, NOME);
        // A date starts at today; VALOR_DEFAULT is not used for it.
        data->setDate(rtl::Date());
        editor = data;
        editor->setGeometry(104, topo, largura, 21);
    } else if (tipo == u"LISTA DE VALORES") {
        auto* memo = ui::create<QPlainTextEdit>(gbParametros, NOME);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlaceholderText(u"Pressione Ctrl+ENTER para adicionar itens"_s);
        memo->setToolTip(memo->placeholderText());
        editor = memo;
        editor->setGeometry(104, topo, largura, 50);
        lista = true;
        cresce(28);
    }
    Deslocamento += lista ? 50 : 25;
    if (!editor)
        return;
    editor->setProperty(TagProperty, ORDEM);
    editor->show();

    // A date has no description lookup to take a search's result.
    if (!Pesquisa || qobject_cast<ui::DateEdit*>(editor))
        return;
    auto* botao = ui::create<QToolButton>(gbParametros, u"psq"_s + NOME);
    botao->setProperty(TagProperty, ORDEM);
    botao->setText(u"..."_s);
    botao->setToolTip(u"Pesquisar (F3)"_s);
    // Without a focus policy the button leaves the focus in the editor when clicked, so the click
    // alone does not run the editor's OnExit.
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setGeometry(104 + largura + 2, topo, 23, 21);
    botao->show();
    ui::attachLookupButton(editor, botao);
    // A list has no description label, as it may hold many items; its search appends to the list
    // instead of replacing the text.
    if (lista) {
        ui::events(botao).OnClick = [this, editor](QObject*) { PesquisaLista(editor); };
        return;
    }
    auto* descricao = ui::create<QLabel>(gbParametros, u"lblPsq"_s + NOME);
    descricao->setProperty(TagProperty, ORDEM);
    // Plain text shows a description from the database literally; Qt would otherwise render one
    // that looks like markup.
    descricao->setTextFormat(Qt::PlainText);
    descricao->setStyleSheet(u"color: navy; font-weight: bold;"_s);
    // With the default width of 100 the button starts at 206 and this label at 231, just past the
    // button's 23 pixels.
    descricao->setGeometry(104 + largura + 27, topo + 3, 300, 17);
    descricao->show();
    ui::events(botao).OnClick = [this, editor](QObject*) { PesquisaParametro(editor); };
    // Covers values typed by hand; a value picked in the search gets its description from
    // PesquisaParametro.
    ui::events(editor).OnExit = [this, editor](QObject*) { DescricaoParametro(editor); };
}

QString TF_ImprimeDocumento::SqlPesquisa(const QString& NOME)
{
    db::Query q(Q_Reports.GetDatabase());
    q.SQL.SetText(
        u"SELECT Q.COMANDO_SQL FROM KORDA.MODELO_DOCUMENTO_QUERY Q, KORDA.MODELO_DOCUMENTO_PARAMETRO P "
        u"WHERE Q.ID_MODELO_DOCUMENTO_QUERY = P.ID_MODELO_DOCUMENTO_QUERY AND UPPER(P.NOME) = "
        u"UPPER(:NOME) AND P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO"_s);
    q.ParamByName(u"NOME"_s).SetAsString(NOME);
    q.ParamByName(u"ID_MODELO_DOCUMENTO"_s).SetAsString(AntigoDocumento.trimmed());
    q.Open();
    // An empty result means the parameter has no search query; the callers test for a blank text
    // and then do nothing.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void TF_ImprimeDocumento::DescricaoParametro(QWidget* Editor)
{
    auto* texto = qobject_cast<QLineEdit*>(Editor);
    auto* descricao =
        gbParametros->findChild<QLabel*>(u"lblPsq"_s + Editor->objectName(), Qt::FindDirectChildrenOnly);
    if (!texto || !descricao)
        return;
    if (texto->text().isEmpty()) {
        descricao->clear();
        return;
    }
    const QString sql = SqlPesquisa(Editor->objectName());
    if (sql.trimmed().isEmpty())
        return;
    // The search query is opened once as it stands, only to learn the name of its first column,
    // which the filter below needs.
    db::Query q(Q_Reports.GetDatabase());
    q.SQL.SetText(sql);
    q.Open();
    const QString coluna = q.FieldCount() > 0 ? q.Fields(0).FieldName() : QString();
    q.Close();
    if (coluna.isEmpty())
        return;
    // The whole query becomes a subquery filtered on its first column. TO_CHAR lets a numeric key
    // be compared with the typed text: for a first column CODIGO the condition is
    // TO_CHAR("CODIGO") = :VALOR_PESQUISA.
    q.SQL.SetText(u"SELECT * FROM ("_s + sql + u") WHERE TO_CHAR("_s + aspas(coluna) +
                  u") = :VALOR_PESQUISA"_s);
    q.ParamByName(u"VALOR_PESQUISA"_s).SetAsString(texto->text());
    q.Open();
    // The second column is the description; a value that is not found, or a query with a single
    // column, blanks the label.
    descricao->setText(!q.IsEmpty() && q.FieldCount() > 1 ? q.Fields(1).AsString() : QString());
}

void TF_ImprimeDocumento::PesquisaParametro(QWidget* Editor)
{
    auto* texto = qobject_cast<QLineEdit*>(Editor);
    const QString sql = SqlPesquisa(Editor->objectName());
    if (!texto || sql.trimmed().isEmpty())
        return;
    // A null result leaves the text and its description as they were.
    const rtl::Variant valor = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (!valor.isNull()) {
        texto->setText(valor.toString());
        DescricaoParametro(Editor);
    }
    Editor->setFocus(Qt::OtherFocusReason);
}

void TF_ImprimeDocumento::PesquisaLista(QWidget* Editor)
{
    auto* lista = qobject_cast<QPlainTextEdit*>(Editor);
    const QString sql = SqlPesquisa(Editor->objectName());
    if (!lista || sql.trimmed().isEmpty())
        return;
    // The values of an earlier search are dropped first. Then each parameter named in the SQL
    // takes the value of the editor with the same name, and one without an editor is not added. A
    // list used this way gives only its first item, or an empty text when it has none.
    F_PesquisaGlobal5->Valores.clear();
    for (const QString& nome : db::parameterNames(sql)) {
        QWidget* outro = this->Editor(nome);
        if (auto* data = qobject_cast<ui::DateEdit*>(outro))
            F_PesquisaGlobal5->Valores.emplace_back(nome, rtl::Variant::fromDateTime(data->Date()));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(outro))
            F_PesquisaGlobal5->Valores.emplace_back(nome, rtl::Variant(itensLista(*memo).value(0)));
        else if (auto* texto = qobject_cast<QLineEdit*>(outro))
            F_PesquisaGlobal5->Valores.emplace_back(nome, rtl::Variant(texto->text()));
    }
    // Stored before the search opens, so that the stored lists match what the panel shows at that
    // moment.
    AtualizaListas();
    const rtl::Variant valor = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (!valor.isNull()) {
        // The items are read back without blank lines before the new one is added: lines A, blank,
        // B with C chosen become A, B, C. An item chosen twice is listed twice.
        QStringList itens = itensLista(*lista);
        itens << valor.toString();
        lista->setPlainText(itens.join(u'\n'));
    }
    Editor->setFocus(Qt::OtherFocusReason);
}

std::vector<TParametroModelo> TF_ImprimeDocumento::Parametros()
{
    db::Query q(Q_Reports.GetDatabase());
    q.SQL.SetText(
        u"SELECT NOME, TIPO, VALOR_DEFAULT, NVL(PARAMETRO_INTERNO, 0) AS PARAMETRO_INTERNO FROM "
        u"KORDA.MODELO_DOCUMENTO_PARAMETRO WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO ORDER BY ORDEM"_s);
    // Takes the template from the current row of Q_Reports, which must therefore be open and
    // positioned on it.
    q.ParamByName(u"ID_MODELO_DOCUMENTO"_s)
        .SetAsFloat(Q_Reports.FieldByName(u"ID_MODELO_DOCUMENTO"_s).AsFloat());
    q.Open();
    std::vector<TParametroModelo> parametros;
    // The rows keep the ORDEM sequence, and a parameter counts as internal only when the column is
    // exactly 1; null is read as 0.
    for (; !q.Eof(); q.Next())
        parametros.push_back({q.FieldByName(u"NOME"_s).AsString().trimmed(),
                              q.FieldByName(u"TIPO"_s).AsString(),
                              q.FieldByName(u"VALOR_DEFAULT"_s).AsString(),
                              q.FieldByName(u"PARAMETRO_INTERNO"_s).AsFloat() == 1});
    return parametros;
}

void TF_ImprimeDocumento::AtribuiValores()
{
    for (const auto& c : Dados.Consultas()) {
        // Each query is closed before its parameters change, so the new values count from its next
        // opening.
        c->Query->Close();
        for (int i = 0; i < c->Query->Params.Count(); ++i) {
            db::Param& p = c->Query->Params[i];
            // Without an editor of that name none of the branches applies and the parameter keeps
            // the value it had.
            QWidget* editor = Editor(p.Name());
            if (auto* data = qobject_cast<ui::DateEdit*>(editor);
                data && p.DataType() == db::FieldType::DateTime)
                p.SetAsDateTime(data->Date());
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
                p.SetAsString(itensLista(*memo).join(u"\r\n"_s));
            else if (auto* texto = qobject_cast<QLineEdit*>(editor))
                p.SetAsString(texto->text());
        }
    }
    AtualizaListas();
}

void TF_ImprimeDocumento::AtualizaListas()
{
    for (QObject* filho : gbParametros->children()) {
        auto* memo = qobject_cast<QPlainTextEdit*>(filho);
        if (!memo)
            continue;
        // Empty lists are passed on too, so the call is made for each list editor of the panel.
        GravaListaModelo(memo->property(TagProperty).toInt(), itensLista(*memo));
    }
}
