#pragma once

#include "platform/charprint/Style.h"

#include <QString>

namespace charprint {
class Printer;
}

// The names the print layouts use for the host's character-mode print
// component (platform/charprint), over the component itself.
enum TTamanhoFonte { S10cpp, S12cpp, S17cpp, S20cpp };
enum TLinhasPorPolegada { Seis, Oito };
enum TAcentuacao { ComAcento, SemAcento };

// The style sets of ImpF.
using TFonteEstilo = charprint::Styles;
inline const TFonteEstilo normal = charprint::Style::Normal;
inline const TFonteEstilo negrito = charprint::Style::Bold;
inline const TFonteEstilo expandido = charprint::Style::Expanded;
inline const TFonteEstilo comp12 = charprint::Style::Cpi12;
inline const TFonteEstilo comp17 = charprint::Style::Cpi17;
inline const TFonteEstilo comp20 = charprint::Style::Cpi20;

class TRDprint {
public:
    explicit TRDprint(charprint::Printer& Componente);

    charprint::Printer& Componente() const { return m_printer; }

    int TamanhoQteLinhas() const;
    void SetTamanhoQteLinhas(int Linhas);
    int TamanhoQteColunas() const;
    void SetTamanhoQteColunas(int Colunas);
    TLinhasPorPolegada TamanhoQteLPP() const;
    void SetTamanhoQteLPP(TLinhasPorPolegada LPP);
    TTamanhoFonte FonteTamanhoPadrao() const;
    void SetFonteTamanhoPadrao(TTamanhoFonte Fonte);
    void SetUsaGerenciadorImpr(bool Usa);
    void SetAcentuacao(TAcentuacao Acentuacao);
    TAcentuacao Acentuacao() const;
    void SetNumerodeCopias(int Copias);
    void SetPortaComunicacao(const QString& Porta);
    void SetTitulo(const QString& Titulo);
    void SetSetupCaption(const QString& Caption);
    // OpcoesPreview.Preview: Fechar opens the job in the preview window.
    bool Preview() const;
    void SetPreview(bool Preview);
    int Tag() const;
    void SetTag(int Tag);

    void Abrir();
    void Imp(int Linha, int Coluna, const QString& Texto);
    void ImpF(int Linha, int Coluna, const QString& Texto, TFonteEstilo Estilo);
    void Novapagina();
    // The printer set-up; cancelled, the job is discarded and the print
    // ends with the silent abort, so nothing is printed or marked.
    void Setup();
    void Fechar();
    // Discards the open job: nothing of it is printed.
    void Abortar();

private:
    charprint::Printer& m_printer;
};
