// Only here to give the test programs' shared precompiled header a target of its own.
