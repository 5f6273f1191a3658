#pragma once

#include <exception>
#include <functional>
#include <utility>
#include <vector>

// The module's application object: it owns the objects the library keeps for
// its whole life (the global dialogs and the data module), each kept in the
// global reference of its unit. They are freed in the order they were
// created, each reference cleared before the object it held is freed, so no
// code reached while freeing finds a half-destroyed object.
class TAplicacaoModulo {
public:
    TAplicacaoModulo() = default;
    ~TAplicacaoModulo() { LiberaTudo(); }
    TAplicacaoModulo(const TAplicacaoModulo&) = delete;
    TAplicacaoModulo& operator=(const TAplicacaoModulo&) = delete;

    template <class T> T* Cria(T*& Referencia) { return CriaNaPosicao(Referencia, Quantidade()); }

    // As Cria, but freed as if created at Posicao: objects created late (the
    // dialogs, when the host's application object did not exist yet at load)
    // still go before those created after their place.
    template <class T> T* CriaNaPosicao(T*& Referencia, int Posicao)
    {
        Referencia = new T();
        m_liberacoes.insert(m_liberacoes.begin() + Posicao,
                            [&Referencia] { delete std::exchange(Referencia, nullptr); });
        return Referencia;
    }

    void LiberaTudo()
    {
        std::vector<std::function<void()>> liberacoes;
        liberacoes.swap(m_liberacoes);
        for (auto& libera : liberacoes)
            libera();
    }

    int Quantidade() const { return int(m_liberacoes.size()); }

private:
    std::vector<std::function<void()>> m_liberacoes;
};

TAplicacaoModulo& AplicacaoModulo();

// The handler of every exception that escapes an event of the module,
// installed by DBSync as the application's exception hook: the error
// dialog's Translate, or, while F_Erro does not exist (before the dialogs or
// after LibExit), the error's text in an error message.
void TrataExcecaoModulo(std::exception_ptr Erro);
