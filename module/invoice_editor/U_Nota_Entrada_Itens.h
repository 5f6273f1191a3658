#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace db {
class Database;
class Dataset;
class Field;
} // namespace db

namespace ui {
class DataEdit;
class DataGrid;
} // namespace ui

// The editor's items: the item record read and stored through the editor's
// Q_Item_Entrada (cached updates and Upd_Item_Entrada), its dataset rules
// (defaults of a new item, the checks before a post, the taxation lines
// rebuilt after one, the confirmations and clean-up of a delete), the items
// grid with its commands, selection and search on the "Itens" tab (its panel
// Panel7 follows the editor's lock by invoice state), and the one item form
// that edits a new or the current item.
class TNota_Entrada_Itens : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Itens(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Itens() override;

    // List commands.
    void b_add_itemClick();
    void b_modifica_itemClick();
    void b_exclui_itemClick();
    void MarcaTodosItens(int valor);
    int QuantidadeItensSelecionados();
    void cbCampoPesqClick();
    void edtPesqChange();
    // Whether an item of the invoice is a composite product.
    bool existemItensCompostos();
    // The items tab became active: the search starts over and the return-note
    // column follows the category.
    void TabItensAtiva();

    // Dataset events of Q_Item_Entrada.
    void Q_Item_EntradaAfterOpen(db::Dataset& DataSet);
    void Q_Item_EntradaBeforeInsert(db::Dataset& DataSet);
    void Q_Item_EntradaAfterInsert(db::Dataset& DataSet);
    void Q_Item_EntradaBeforeEdit(db::Dataset& DataSet);
    void Q_Item_EntradaAfterEdit(db::Dataset& DataSet);
    void Q_Item_EntradaBeforePost(db::Dataset& DataSet);
    void Q_Item_EntradaAfterPost(db::Dataset& DataSet);
    void Q_Item_EntradaBeforeDelete(db::Dataset& DataSet);
    void Q_Item_EntradaAfterDelete(db::Dataset& DataSet);
    // The grouped item grid closes its groups before the row changes.
    void Q_Item_EntradaBeforeScroll(db::Dataset& DataSet);
    // The item form's supplier-code box follows the current row.
    void Q_Item_EntradaAfterScroll(db::Dataset& DataSet);

    // The rules every store of an item runs (the item form's own saves too).
    void BeforePostItemEntrada();
    bool Verifica_RateioItem();
    // Reopens Q_ItemPedidoBO for the invoice: whether the invoice's return
    // reports hold items whose order item ships loose.
    bool ReabreItemPedidoBO();
    db::Query Q_ItemPedidoBO;
    // The stock room's name when it may receive the material; else empty after a message.
    QString ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa, double codigo_material);
    void validaDadosImportacao();

    // Deletes the invoice's generated taxation lines and generates them again
    // from its items, as one unit: a failed generation keeps the old lines.
    static void RegeraTributacaoAutomatica(db::Database& Banco, double SequencialNota);

    TF_Nota_Entrada_Detalhe_Item_Novo* ItemForm() const { return m_item.get(); }

    // On while the workspace imports a Deruv UVa batch without a user: the
    // marked checks raise instead of showing their message.
    bool vImportacaoMultiCTe = false;
    // The batch's log for its integration protocol: inside a batch a lot
    // quantity that differs from the item's is logged and the post goes on.
    std::function<void(const QString& mensagem)> LogImportacaoMultiCTe;
    // On while an invoice just generated from an XML file is being completed.
    bool vNotaImportadaXML = false;
    // The taxation lines rebuilt since the editor was created.
    int Regeneracoes = 0;

    QWidget* Panel7 = nullptr;
    QToolButton* b_add_item = nullptr;
    QToolButton* b_modifica_item = nullptr;
    QToolButton* b_exclui_item = nullptr;
    QToolButton* b_MarcarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QGroupBox* GroupBoxPesquisa = nullptr;
    QComboBox* cbCampoPesq = nullptr;
    QLineEdit* edtPesq = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* Adiciona3 = nullptr;
    QAction* Modifica3 = nullptr;
    QAction* Exclui3 = nullptr;
    ui::DataGrid* grd_ItensEntrada = nullptr;
    db::DataSource DS_Item_Entrada;
    db::UpdateSql Upd_Item_Entrada;

private:
    void PreparaConsulta();
    void CriaControles();
    void CriaBotoes();
    void CriaPesquisa();
    void CriaGrade();
    void ReabreItens();
    void HabilitaCodigoAlteracao();
    void LigaEventos();

    // Before-post steps.
    void Falha(const QString& mensagem, int tipo);
    void VerificaQuantidadeEstoque();
    void VerificaCodigoPais();
    void VerificaBoletim();
    void VerificaCiap();
    void VerificaObsLivros();
    void VerificaQuantidadeCaixa();
    void VerificaIntermediadorENotaRemessa();
    void AtualizaOperacaoStDief();
    void VerificaSituacaoEDifal();
    void AtualizaAgregado();
    void VerificaIcmsSt();

    // After-post and delete steps.
    bool SoMarcaAlterada(db::Dataset& d) const;
    void AplicaItem(double seq);
    void RegeraTributacao(double seq);
    void AtualizaNotaAposItem();
    void ExcluiDependentes(const rtl::Variant& item);
    bool DescontoDaNotaPelosItens() const;
    void RemoveTitulosDifal();

    // The invoice's category and the company's country.
    rtl::Variant Categoria(const char* coluna) const;
    bool ExisteCategoria() const;
    double PaisEmpresa() const;

    db::Database& Banco() const;
    db::Field& Item(const char* nome) const;
    db::Field& Nota(const char* nome) const;
    bool EmBatch() const { return vImportacaoMultiCTe; }

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Novo> m_item;
    QPointer<ui::DataGrid> m_grade;
    // The tax values the situation checks read (the item form shows them on
    // pages of its own): kept out of sight on the items page.
    ui::DataEdit* m_valorIcms = nullptr;
    ui::DataEdit* m_valorIpi = nullptr;
    ui::DataEdit* m_valorPis = nullptr;
    ui::DataEdit* m_valorCofins = nullptr;
    // The selection mark when the row went into edit, and whether the post
    // under way changes only that mark.
    rtl::Variant m_selecaoInicial;
    bool m_marcaPostada = false;
    // An item was stored inside the item form's save: the header follows
    // once that save has ended.
    bool m_notaPendente = false;
};

// The text the Deruv UVa batch receives instead of a check's message.
extern const char* const MensagemImportacaoMultiCTe;
