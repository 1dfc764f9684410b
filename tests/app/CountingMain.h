#pragma once
// An application object that counts its preferences writes and carries them out.

#include "app/Main.h"

class CountingMain : public Main {
public:
    int saves = 0;
    void Prefs_Save() override
    {
        ++saves;
        Main::Prefs_Save();
    }
};
