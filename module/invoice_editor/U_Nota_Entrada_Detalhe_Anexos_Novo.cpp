#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Anexos_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;

TF_Nota_Entrada_Detalhe_Anexos_Novo::TF_Nota_Entrada_Detalhe_Anexos_Novo(QWidget* AOwner,
                                                                         TNota_Entrada_Anexos& Secao)
    : TF_DetailGrid5(AOwner)
    , m_secao(Secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Anexos_Novo"_s);
    setWindowTitle(u"Detalhes Anexos"_s);
    auto* grade = new QGridLayout(Panel_Client);
    grade->addWidget(new QLabel(u"Arquivo"_s, Panel_Client), 0, 0);
    edtArquivo = ui::create<ui::DataEdit>(Panel_Client, u"edtArquivo"_s);
    edtArquivo->setDataSource(&Secao.DS_NotaEntradaAnexos);
    edtArquivo->setDataField(u"NOME_ARQUIVO"_s);
    edtArquivo->setReadOnly(true);
    grade->addWidget(edtArquivo, 0, 1);
    B_Anexo = ui::create<QToolButton>(Panel_Client, u"B_Anexo"_s);
    B_Anexo->setText(u"..."_s);
    grade->addWidget(B_Anexo, 0, 2);
    grade->addWidget(new QLabel(u"Descrição"_s, Panel_Client), 1, 0);
    edtDescricao = ui::create<ui::DataMemo>(Panel_Client, u"edtDescricao"_s);
    edtDescricao->setDataSource(&Secao.DS_NotaEntradaAnexos);
    edtDescricao->setDataField(u"DESCRICAO"_s);
    edtDescricao->setMaxLength(250);
    grade->addWidget(edtDescricao, 1, 1, 1, 2);

    LigaClique(B_Anexo, [this](QObject*) { B_AnexoClick(); });
    ui::events(edtArquivo).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            B_AnexoClick();
        }
    };
    OnCommit = [this](bool exclusao) {
        if (!exclusao)
            m_secao.GravaArquivo();
    };
    FirstTabField = edtArquivo;
}

TF_Nota_Entrada_Detalhe_Anexos_Novo::~TF_Nota_Entrada_Detalhe_Anexos_Novo()
{
    if (F_Nota_Entrada_Detalhe_Anexos_Novo == this)
        F_Nota_Entrada_Detalhe_Anexos_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::FormShow(QObject* Sender)
{
    arquivoAnexado.clear();
    edtArquivo->setFocus();
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_AnexoClick()
{
    ui::OpenDialog dialogo;
    dialogo.Filter = u"*.*"_s;
    if (!dialogo.Execute())
        return;
    arquivoAnexado = dialogo.FileName;
    db::Query& q = m_secao.Q_NotaEntradaAnexos;
    if (!vinculos::Editando(q))
        q.Edit();
    q.FieldByName(u"NOME_ARQUIVO"_s).SetAsString(QFileInfo(arquivoAnexado).fileName());
    edtDescricao->setFocus();
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_NovoClick(QObject* Sender)
{
    edtArquivo->setFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::Grava()
{
    TF_DetailGrid5::Grava();
    arquivoAnexado.clear();
}
