/* ftmodule.h: the FreeType modules of the web build (scripts/web.sh puts it in FreeType's
 * source). The game's fonts are OpenType with CFF outlines: the SFNT loader, the CFF driver with
 * its PostScript helpers and hinter, and the two rasterisers. FreeType's own layout is kept. */
// clang-format off
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
// clang-format on
