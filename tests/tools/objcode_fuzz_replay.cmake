zirko_add_fuzz_replay(TARGET objcode CHECK CheckObjectCodeBytes MIN_SEEDS 6 LIBS zirko_objcode)
