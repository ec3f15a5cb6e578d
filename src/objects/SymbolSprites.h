#pragma once
// The animated symbol sprites: a win highlight and one animation per fruit. Each builds its
// clip the first time it joins the stage (AnimatedSymbol); a screen places it on a cell's centre
// and shows or hides it.

#include "objects/AnimatedSymbol.h"

#include <string>

namespace objects {

// The win highlight on a winning cell: atlas 1, "orangs", 5 frames per second.
class Orange1 : public AnimatedSymbol {
public:
    void orange1();

protected:
    void build() override { orange1(); }
};

// Frames chosen by `strong` when the clip is built: "limon", "orange", "cherry", or anything
// else for the win highlight; always 10 frames per second.
class Orange : public AnimatedSymbol {
public:
    std::string strong;
    void orange1();

protected:
    void build() override { orange1(); }
};

// Cherry: atlas 2, "anicheri".
class bonuslight : public AnimatedSymbol {
public:
    void cherry();

protected:
    void build() override { cherry(); }
};

// Lemon: atlas 2, "lolom".
class limons : public AnimatedSymbol {
protected:
    void build() override { limons1(); }

private:
    void limons1();
};

// Lemon again, the same frames as limons.
class limogg : public AnimatedSymbol {
protected:
    void build() override { lolom(); }

private:
    void lolom();
};

// Orange: atlas 2, "kino".
class kinos : public AnimatedSymbol {
protected:
    void build() override { kinos1(); }

private:
    void kinos1();
};

// Strawberry: atlas 2, "straberry".
class starberry : public AnimatedSymbol {
protected:
    void build() override { starberry1(); }

private:
    void starberry1();
};

// Plum: atlas 2, "paroni".
class oberg : public AnimatedSymbol {
protected:
    void build() override { oberg1(); }

private:
    void oberg1();
};

// Grape: atlas 2, "grapes".
class grapes : public AnimatedSymbol {
protected:
    void build() override { grapes1(); }

private:
    void grapes1();
};

// Bell: atlas 2, "bell".
class bell : public AnimatedSymbol {
protected:
    void build() override { bell1(); }

private:
    void bell1();
};

// The bell frames again, as bell.
class euro : public AnimatedSymbol {
protected:
    void build() override { euro1(); }

private:
    void euro1();
};

// Shamrock: atlas 2, "leaf".
class leaf : public AnimatedSymbol {
protected:
    void build() override { leaf1(); }

private:
    void leaf1();
};

} // namespace objects
